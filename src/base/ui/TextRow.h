#pragma once
#include <QWidget>
#include <functional>

#include "base/Setting.h"

class QLabel;
class QLineEdit;

namespace vorn {
class Pref;
}

namespace vorn::ui {

// A text setting typed into a field; every edit is stored. `note` is a line under the field.
class TextRow : public QWidget {
    Q_OBJECT
public:
    TextRow(const Setting<std::string>& setting, const QString& label, Pref& pref, const QString& note = {}, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    // Shows what is stored now (after a change made elsewhere).
    void refresh();

private:
    Setting<std::string> setting_;
    Pref& pref_;
    QLineEdit* field_;
};

}  // namespace vorn::ui
