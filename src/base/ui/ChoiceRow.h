#pragma once
#include <QString>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "base/Setting.h"

class QComboBox;

namespace vorn {
class Pref;
}

namespace vorn::ui {

// A text setting chosen from a drop-down (stored value, shown text); a choice is stored at once. A stored
// value the list does not hold shows no choice.
class ChoiceRow : public QWidget {
    Q_OBJECT
public:
    using Choices = std::vector<std::pair<std::string, QString>>;
    ChoiceRow(const Setting<std::string>& setting, const QString& label, Pref& pref, const Choices& choices, QWidget* parent = nullptr);
    QComboBox* combo() const { return combo_; }

private:
    Setting<std::string> setting_;
    Pref& pref_;
    QComboBox* combo_;
};

}  // namespace vorn::ui
