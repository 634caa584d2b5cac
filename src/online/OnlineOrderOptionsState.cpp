/*
 * Backs a page of option switches: it reads and stores the settings behind them and filters the
 * rows by a search text. One mapping leads from a row to its stored setting; the link row has none
 * and lives in a member instead. A change starts a coroutine that asks first, then stores or sends
 * the choice and emits changed, on which a view should read value() again. The coroutines hold
 * this object by QPointer but the services by raw pointer, so the services must outlive an open
 * question.
 */
#include "online/OnlineOrderOptionsState.h"

#include "base/Dialogs.h"
#include "base/Pref.h"
#include "online/OnlineOrderService.h"
#include "online/OnlineScreenServices.h"
#include "online/OnlineSettings.h"

namespace vorn {

namespace {
// Null means no stored setting: so for LinkGeneration, and for TableScreen when the services
// supply none. Callers must test the result.
const Setting<bool>* settingOf(const OnlineScreenServices& s, OnlineOrderOptionsState::Row r) {
    using Row = OnlineOrderOptionsState::Row;
    switch (r) {
        case Row::Reminder:
            return &key::SHOW_ELAPSED_ONLINE_ORDER_DIALOG;
        case Row::RecurringCheck:
            return &key::ONLINE_ORDER_PEDING_ALERT;
        case Row::StatusControl:
            return &key::ONLINE_ORDER_STATUS_CONTROL;
        case Row::TableScreen:
            return s.tableScreenButton;
        case Row::FirebasePush:
            return &key::firebase_push;
        case Row::LinkGeneration:
            break;
    }
    return nullptr;
}
}  // namespace

const std::vector<OnlineOrderOptionsState::RowText>& OnlineOrderOptionsState::rows() {
    static const std::vector<RowText> r{
        {Row::Reminder, QStringLiteral("Show Online Order Reminder Pop Up on a Pending Order"),
         QStringLiteral("Show Online Order Reminder Pop Up on a Pending Order")},
        {Row::RecurringCheck, QStringLiteral("Recurring check for pending online order"),
         QStringLiteral("Recurring check for pending online order")},
        {Row::LinkGeneration, QStringLiteral("Enable Online Order Add Onn (Link generation)"),
         QStringLiteral("Online order link generation")},
        {Row::StatusControl, QStringLiteral("Inhibit Online Order Pausing from App"),
         QStringLiteral("Show or hide online order enabled button in pos")},
        {Row::TableScreen, QStringLiteral("Show online order on Table Screen"), QStringLiteral("Show online order button on table screen")},
        {Row::FirebasePush, QStringLiteral("Firebase Push online order"), QString()},
    };
    return r;
}

OnlineOrderOptionsState::OnlineOrderOptionsState(OnlineScreenServices& s, QObject* parent) : QObject(parent), s_(s) {}

void OnlineOrderOptionsState::setSearch(QString text) {
    search_ = std::move(text);
    Q_EMIT changed();
}

bool OnlineOrderOptionsState::visible(Row r) const {
    if (search_.isEmpty()) return true;
    // The info text is not searched and the search is not trimmed. "PENDING" keeps Reminder and
    // RecurringCheck and hides the other four rows.
    for (const auto& t : rows())
        if (t.row == r) return t.label.contains(search_, Qt::CaseInsensitive);
    return false;
}

bool OnlineOrderOptionsState::value(Row r) const {
    if (r == Row::LinkGeneration) return linkGeneration_;
    const Setting<bool>* setting = settingOf(s_, r);
    return setting && s_.pref.get(*setting);
}

void OnlineOrderOptionsState::change(Row r, bool on) {
    // The requested state is not passed on here: runLink flips the state it holds.
    if (r == Row::LinkGeneration) {
        runLink(this, &s_);
        return;
    }
    for (const auto& t : rows())
        if (t.row == r) runChange(this, &s_, r, t.label, on);
}

QCoro::Task<void> OnlineOrderOptionsState::runChange(QPointer<OnlineOrderOptionsState> self, OnlineScreenServices* s, Row r, QString label,
                                                     bool on) {
    std::string name = label.toStdString();
    const bool yes = co_await s->dialogs.validateClick(std::move(name));
    // The object may be gone by the time the question is answered; then nothing is stored, even
    // after a yes.
    if (!self) co_return;
    if (!yes) {
        Q_EMIT self->changed();  // the switch goes back to the stored value
        co_return;
    }
    const Setting<bool>* setting = settingOf(*s, r);
    if (!setting) co_return;
    // Turning push off runs the token hook before the setting is stored; turning it on leaves the
    // token alone. The hook is optional, hence the test.
    if (r == Row::FirebasePush && !on && s->clearPushToken) s->clearPushToken();
    (void)s->pref.set(*setting, on);
    Q_EMIT self->changed();
}

QCoro::Task<void> OnlineOrderOptionsState::runLink(QPointer<OnlineOrderOptionsState> self, OnlineScreenServices* s) {
    std::string name = "Enable Online Order Add Onn";
    const bool yes = co_await s->dialogs.validateClick(std::move(name));
    if (!self) co_return;
    if (!yes) {
        Q_EMIT self->changed();
        co_return;
    }
    self->linkGeneration_ = !self->linkGeneration_;
    // Copied before the next await, so the value sent is the one just chosen.
    const bool enabled = self->linkGeneration_;
    Status st = co_await s->office.setOnlineStatus(enabled);
    (void)st;  // the switch shows the choice whatever the back office answered
    if (self) Q_EMIT self->changed();
}

}  // namespace vorn
