#pragma once
#include <QWidget>
#include <functional>

#include "base/Setting.h"

class QLabel;
class QPushButton;

namespace vorn {
class Pref;
}

namespace vorn::ui {

// A whole number kept as decimal text, stepped with plus and minus between `min` and `max`; each step is
// stored at once. A stored text that is no number steps from the declared default.
class StepperRow : public QWidget {
    Q_OBJECT
public:
    StepperRow(const Setting<std::string>& setting, const QString& label, Pref& pref, int min, int max, std::function<void()> stored = {},
               QWidget* parent = nullptr);
    void step(int delta);
    QLabel* value() const { return value_; }
    QPushButton* plus() const { return plus_; }
    QPushButton* minus() const { return minus_; }

private:
    void refresh();
    Setting<std::string> setting_;
    Pref& pref_;
    int min_, max_;
    std::function<void()> stored_;
    QLabel* value_;
    QPushButton* plus_;
    QPushButton* minus_;
};

}  // namespace vorn::ui
