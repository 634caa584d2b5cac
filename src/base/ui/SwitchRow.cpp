/*
 * Shows a stored on/off setting as a switch that changes only after validateClick agrees. A click
 * is first undone on screen, then a coroutine waits for the answer, flips the stored value and
 * updates the row if it still exists.
 */
#include "base/ui/SwitchRow.h"

#include <QCheckBox>
#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "base/Dialogs.h"
#include "base/Pref.h"

namespace vorn::ui {

SwitchRow::SwitchRow(const Setting<bool>& setting, const QString& label, Pref& pref, Dialogs& dialogs, std::function<void(bool)> stored,
                     bool inverted, QWidget* parent)
    : QWidget(parent),
      setting_(setting),
      label_(label),
      pref_(pref),
      dialogs_(dialogs),
      stored_(std::move(stored)),
      inverted_(inverted),
      box_(new QCheckBox) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label);
    text->setWordWrap(true);
    text->setMinimumHeight(44);
    row->addWidget(text, 1);
    box_->setObjectName(QStringLiteral("settingSwitch"));
    box_->setMinimumSize(56, 44);
    // On and off told apart by colour and by the knob's side, in either theme.
    box_->setStyleSheet(QStringLiteral(
        "QCheckBox::indicator { width: 44px; height: 26px; border-radius: 13px; }"
        "QCheckBox::indicator:unchecked { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #fafafa, stop:0.45 #fafafa, "
        "stop:0.46 #9e9e9e, stop:1 #9e9e9e); border: 2px solid #9e9e9e; }"
        "QCheckBox::indicator:checked { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #febf01, stop:0.54 #febf01, "
        "stop:0.55 #fafafa, stop:1 #fafafa); border: 2px solid #febf01; }"));
    row->addWidget(box_);
    refresh();
    connect(box_, &QCheckBox::clicked, this, [this]() {
        // By the time clicked arrives the box has already toggled itself, so this puts it back.
        refresh();  // stays as stored until confirmed
        QPointer<SwitchRow> self(this);
        Dialogs* dialogs = &dialogs_;
        Pref* pref = &pref_;
        const Setting<bool> setting = setting_;
        const std::string name = (confirm_.isEmpty() ? label_ : confirm_).toStdString();
        // The lambda captures nothing and takes its values as parameters, because a coroutine
        // keeps copies of those while the lambda object dies after this statement. The dialogs and
        // preferences are plain pointers and must outlive the wait.
        [](QPointer<SwitchRow> self, Dialogs* dialogs, Pref* pref, Setting<bool> setting, std::string name) -> QCoro::Task<void> {
            const bool sure = co_await dialogs->validateClick(name);
            if (!sure) co_return;
            // Read after the wait, so it flips the value stored now, not the one at the click.
            const bool next = !pref->get(setting);
            pref->set(setting, next);
            // If the row was destroyed meanwhile, the setting is still stored but the callback is
            // not run.
            if (!self) co_return;
            self->refresh();
            // Passes the stored value, not the inverted one on screen.
            if (self->stored_) self->stored_(next);
        }(self, dialogs, pref, setting, name);
    });
}

void SwitchRow::refresh() {
    const QSignalBlocker block(box_);
    // With inverted_ set, a stored true shows as off and a stored false as on.
    box_->setChecked(pref_.get(setting_) != inverted_);
}

}  // namespace vorn::ui
