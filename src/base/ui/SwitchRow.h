#pragma once
#include <QWidget>
#include <functional>

#include "base/Setting.h"

class QCheckBox;

namespace vorn {
class Dialogs;
class Pref;
}  // namespace vorn

namespace vorn::ui {

// A settings switch bound to one flag: a tap asks "Are you sure to change <label> ?" and only a confirm
// stores the new value; the switch always shows what is stored. `inverted` shows a flag that defaults
// on as a "Disable …" switch. `stored` runs after a value was stored.
class SwitchRow : public QWidget {
    Q_OBJECT
public:
    SwitchRow(const Setting<bool>& setting, const QString& label, Pref& pref, Dialogs& dialogs, std::function<void(bool)> stored = {},
              bool inverted = false, QWidget* parent = nullptr);
    QCheckBox* box() const { return box_; }
    void refresh();
    // The words of the question when they are not the label's.
    void setConfirmText(const QString& text) { confirm_ = text; }

private:
    Setting<bool> setting_;
    QString label_;
    QString confirm_;
    Pref& pref_;
    Dialogs& dialogs_;
    std::function<void(bool)> stored_;
    bool inverted_;
    QCheckBox* box_;
};

}  // namespace vorn::ui
