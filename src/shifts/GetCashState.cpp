/*
 * Lists the cash movements of a time range and records new ones. The constructor and setRange fix
 * the range and call reload, which replaces the list and emits changed; row turns one entry into
 * display text. cashIn and cashOut hand a kind to flow, which waits for the cash dialog and passes
 * its answer to record, and a stored movement leads back to reload. The coroutines may resume
 * after the page is gone, so they work on copied services or test a QPointer before using the page
 * again.
 */
#include "shifts/GetCashState.h"

#include <QDateTime>
#include <QPointer>
#include <cmath>

#include "access/PinGate.h"
#include "base/Dialogs.h"
#include "base/ShownMoney.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "data/DatabaseController.h"
#include "printing/PrintDate.h"
#include "shifts/CashCount.h"
#include "shifts/ShiftRoutes.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("shifts");
}

GetCashState::GetCashState(ShiftServices services, QObject* parent) : QObject(parent), s_(std::move(services)) {
    const QDateTime midnight(s_.clock.now().date(), QTime(0, 0), s_.clock.timeZone());
    start_ = midnight.toMSecsSinceEpoch();
    // addDays moves the calendar date, not 24 hours, so the end is still midnight on a day when
    // the clocks change.
    end_ = midnight.addDays(1).toMSecsSinceEpoch();
    reload();
}

void GetCashState::setRange(int64_t startMs, int64_t endMs) {
    start_ = startMs;
    end_ = endMs;
    reload();
}

void GetCashState::reload() {
    moves_ = s_.data.drawer().withdrawCashRecord(start_, end_);
    Q_EMIT changed();
}

std::string GetCashState::rangeText(int64_t ms) const { return PrintDate::format(ms, s_.clock.timeZone(), "dd-MMM-yyyy hh:mm aa"); }

GetCashState::Row GetCashState::row(size_t i) const {
    Row r;
    // An index past the end gives an empty row instead of reading outside the list.
    if (i >= moves_.size()) return r;
    const PaymentRecordObject& m = moves_[i];
    r.recordId = m.recordId;
    r.date = m.date ? PrintDate::format(*m.date, s_.clock.timeZone(), "hh:mm aa dd-MM-yyyy") : std::string();
    // The amount is shown without its sign because the type text carries the direction: -12.50
    // becomes -1250 cents, then 1250, beside "Cash Out ".
    const int64_t cents = toCents(m.amount);
    r.amount = shownMoney(fromCents(cents < 0 ? -cents : cents)).toStdString();
    r.reason = m.reason;
    // signbit reads the raw amount, so -0.0 counts as cash out, which a comparison with zero would
    // miss.
    r.type = std::signbit(m.amount) ? "Cash Out " : "Cash In";
    return r;
}

QCoro::Task<void> GetCashState::cashIn() {
    std::string kind = "CASHIN";
    co_await flow(std::move(kind));
}

QCoro::Task<void> GetCashState::cashOut() {
    std::string kind = "CASHOUT";
    co_await flow(std::move(kind));
}

QCoro::Task<void> GetCashState::flow(std::string kind) {
    QPointer<GetCashState> self(this);
    Navigator& nav = s_.nav;
    QString route = shiftroutes::kCashFlow;
    Json args{{"kind", kind}};
    RouteResult answer = co_await nav.push(std::move(route), std::move(args));
    // The page may have been destroyed while the dialog was open, and a dialog closed without an
    // object as its answer records nothing.
    if (!self || !answer || !answer->is_object()) co_return;
    Json a = *answer;
    co_await record(std::move(a));
}

QCoro::Task<void> GetCashState::record(Json answer) {
    QPointer<GetCashState> self(this);
    // The copy keeps the services usable for the alert and the confirmation even if the page goes
    // away during a wait.
    ShiftServices s = s_;
    // The amount must be whole cents: 1250 passes, while 12.5 or "1250" ends here with nothing
    // stored.
    if (!answer.value("amount", Json()).is_number_integer() || !answer.value("reason", Json()).is_string()) co_return;
    const int64_t cents = answer["amount"].get<int64_t>();
    // Any kind other than CASHOUT, or none at all, counts as cash in. 2000 cents with CASHOUT is
    // stored as -20.0.
    const bool out = answer.value("kind", Json()) == Json("CASHOUT");
    const double amount = out ? -fromCents(cents) : fromCents(cents);
    if (Status stored = s.data.drawer().withdrawCash(amount, answer["reason"].get<std::string>()); !stored) {
        Log::error(kArea, QString::fromStdString("cash movement not stored: " + stored.error().message));
        std::string text = "The cash movement was not saved: " + stored.error().message + ". Nothing was recorded; try again.";
        co_await s.dialogs.alertAlert(std::move(text));
        co_return;
    }
    DialogForm form;
    form.kind = "cashMoved";
    form.text = out ? "Cash withdrawn" : "Cash Added";
    form.buttons = {DialogButton("Ok", std::nullopt, "ok")};
    RouteResult closed = co_await s.dialogs.ask(std::move(form));
    (void)closed;
    // The movement is already stored at this point; only refreshing the list needs the page.
    if (!self) co_return;
    reload();
}

QCoro::Task<void> GetCashState::openDrawer() {
    // Copied because the PIN prompt can outlast the page, and the drawer is opened after it.
    ShiftServices s = s_;
    std::optional<bool> force;
    std::optional<std::string> permission = std::string("Open Drawer");
    const bool ok = co_await s.gate.validateLockScreenPin(force, permission, false);
    if (ok) s.printing.openDrawer();
}

}  // namespace vorn
