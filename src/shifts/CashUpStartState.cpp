/*
 * Counts a terminal's opening float, posts it and, once stored, keeps the float text in the
 * preferences under the terminal's key, where CashUpState::start() picks it up. Each edit arrives
 * through fieldChanged(), which mirrors the field into store_ and lets the float follow the total.
 * start() and save() lead to run(), which confirms, posts and repeats the post for as long as the
 * user asks for it.
 */
#include "shifts/CashUpStartState.h"

#include <QPointer>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/PrefKeys.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "shifts/CashUpPost.h"
#include "shifts/ShiftSettings.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("shifts");
}

void CashUpStartState::setManualFloat(bool on) {
    // While a post is under way the float must stay as it was sent, so the switch is refused.
    if (busy_ || manual_ == on) return;
    manual_ = on;
    if (!manual_) {
        // The float field stops taking typing here, so it may not stay the target; the typed float
        // is then replaced by the counted total.
        if (target_ == kFloatField) target_ = kNoField;
        followTotal();
    }
    Q_EMIT changed();
}

bool CashUpStartState::takesTyping(int field) const {
    if (field == kFloatField) return manual_;
    return CashCountState::takesTyping(field);
}

// "Float" enters store_ only when the text really changes. Two $50 notes count 10000 cents, so
// float_ and store_["Float"] both become "100.00"; a later edit that leaves the total alone writes
// nothing.
void CashUpStartState::followTotal() {
    if (manual_) return;
    const std::string total = CashCount::centsText(countedCents());
    if (total == float_) return;
    float_ = total;
    store_["Float"] = float_;
}

void CashUpStartState::fieldChanged(int field) {
    if (field == kFloatField) {
        store_["Float"] = float_;
        return;
    }
    // The float field has returned above, so the field number is a valid index into both
    // kDenominations and counts_.
    const Denomination& d = kDenominations[static_cast<size_t>(field)];
    store_[d.floatKey(currency())] = counts_[static_cast<size_t>(field)];
    followTotal();
}

Json CashUpStartState::record() const {
    Json data = Json::object();
    // Left out when nothing was typed: the listing and the preview take a missing "Cash" as a
    // float without counts.
    if (!store_.empty()) data["Cash"] = store_;
    data["cashmap"] = CashCount::cashMap(counts_, true, currency());
    data["Type"] = "Start Shift";
    Json body = Json::object();
    body["terminal_id"] = terminal_.id;
    body["staff_id"] = CashUpPost::staffId(s_.pref);
    body["date"] = CashUpPost::dateText(s_.clock, s_.clock.nowMs());
    body["data"] = std::move(data);
    // This is the counted total, which a manual float may differ from; the float itself travels as
    // "Float" inside "Cash".
    body["total_cost"] = CashCount::centsNumber(countedCents());
    body["cash_up_type"] = "START_SHIFT";
    return body;
}

void CashUpStartState::start() {
    // Showing the page again must not make a skipped terminal save twice.
    if (started_) return;
    started_ = true;
    if (skipped_) save();
}

void CashUpStartState::save() {
    if (busy_ || done_) return;
    run();
}

QCoro::Task<void> CashUpStartState::run() {
    QPointer<CashUpStartState> self(this);
    // A copy held by the coroutine, so the services can still be reached without going through the
    // page.
    ShiftServices s = s_;
    if (!skipped_) {
        DialogForm ask;
        ask.kind = "saveFloat";
        ask.title = "Alert";
        // A float of nothing is most often a drawer nobody counted: said before it is kept for the evening.
        ask.text = floatCents() == 0 ? "The float is " + currency() + "0.00: nothing was counted for " + terminal_.name +
                                           ". Would you like to save a float of " + currency() + "0.00?"
                                     : std::string("Would you like to save float");
        ask.buttons = {DialogButton("Confirm", Json(true), "confirm"), DialogButton("Cancel", Json(false), "cancel")};
        RouteResult yes = co_await s.dialogs.ask(std::move(ask));
        // Anything but a clear true leaves the count as it is. busy_ is not set yet, so there is
        // nothing to undo.
        if (!self || !answeredTrue(yes)) co_return;
    }
    busy_ = true;
    Q_EMIT changed();
    // Built once, after the confirmation, and sent unchanged on each retry, so its "date" stays
    // that of the first attempt. The float text is taken at the same moment, so what is kept later
    // matches what was posted.
    const Json body = record();
    const std::string floatText = float_;
    const int64_t terminalId = terminal_.id;
    const bool skipped = skipped_;
    for (;;) {
        // send() consumes its argument, so each pass gives it a fresh copy and body stays whole
        // for a retry and for the print.
        Json sent = body;
        Result<bool> stored = co_await CashUpPost::send(s.pref, std::move(sent));
        if (!self) co_return;
        if (stored) {
            if (*stored) {
                // Kept only now: a float the back office never stored would be taken off the evening's count.
                if (Status kept = s.pref.set(key::floatCashup(std::to_string(terminalId)), floatText); !kept)
                    Log::error(kArea, QString::fromStdString("the float of terminal " + std::to_string(terminalId) +
                                                             " was not kept: " + kept.error().message));
            }
            if (s.pref.get(key::PRINT_CASHUP_ON_START_SHIFT)) {
                // Total and cash map come from the posted body, not from the page, so the slip
                // agrees with the record.
                Json print{{"cash_up_type", "START_SHIFT"},
                           {"terminal_name", terminal_.name},
                           {"total_cost", body["total_cost"]},
                           {"data", Json{{"cashmap", body["data"]["cashmap"]}}}};
                s.printing.printCashUp(print);
            }
            busy_ = false;
            target_ = kNoField;
            Q_EMIT changed();
            // A skipped terminal passes on without a message when its float is stored, but a
            // refusal is shown for it too.
            if (*stored && !skipped) {
                RouteResult ok = co_await CashUpPost::doneMessage(s.dialogs);
                (void)ok;
            } else if (!*stored) {
                std::string text = "Already cash up is done and it cant be edited";
                co_await s.dialogs.alertAlert(std::move(text));
            }
            // The page may have gone while the message was open; done() needs it alive and runs
            // last, after the message is closed.
            if (!self) co_return;
            done();
            co_return;
        }
        Log::warning(kArea,
                     QString::fromStdString("float of terminal " + std::to_string(terminalId) + " not sent: " + stored.error().message));
        DialogForm retry;
        retry.kind = "floatNotSent";
        retry.title = "Float not saved";
        retry.text = "The float was not saved: " + stored.error().message +
                     ". Nothing is kept yet. Check the connection and press Retry, or Cancel to keep counting.";
        retry.buttons = {DialogButton("Retry", Json(true), "confirm"), DialogButton("Cancel", Json(false), "cancel")};
        retry.dismissible = false;
        RouteResult again = co_await s.dialogs.ask(std::move(retry));
        if (!self) co_return;
        // Cancel ends the loop with the counts untouched and done() not called. Pressing save
        // again starts afresh, with a new record and a new date.
        if (!answeredTrue(again)) {
            busy_ = false;
            Q_EMIT changed();
            co_return;
        }
    }
}

}  // namespace vorn
