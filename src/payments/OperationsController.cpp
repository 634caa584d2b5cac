/*
 * Runs a refund from the first question to its record on the ticket, and later settles card
 * refunds whose outcome was left open. refund asks the staff and hands over to refundConfirmed,
 * which pays the card back where needed and ends in record. A card refund that got no clear
 * answer, or was paid but not recorded, goes into a JSON list in the preferences; while an entry
 * is there, its ticket is refused further refunds. resolveUnconfirmed takes entries off that list
 * again. The busy flag is shared by refundConfirmed and resolveUnconfirmed, so the two cannot
 * overlap.
 */
#include "payments/OperationsController.h"

#include <QString>
#include <cmath>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "core/Log.h"
#include "core/Money.h"
#include "data/DatabaseController.h"
#include "payments/PaymentsSettings.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("refund");

std::string shown(int64_t cents) { return Config::currency() + moneyText(fromCents(cents)); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Lowers the busy flag when the refund ends, whichever way it ends.
struct BusyGuard {
    // Refers to the controller's own flag, so the controller must outlive the coroutine holding
    // the guard. Create it only after raising the flag: a guard made before the busy test would
    // lower the flag of the refund already running.
    bool& flag;
    ~BusyGuard() { flag = false; }
};

}  // namespace

// The keys written here are the ones fromJson and dropUnconfirmed look up, so a renamed key must
// change in all three, and entries already stored under the old key would read as defaults.
Json UnconfirmedRefund::toJson() const {
    Json units = Json::array();
    for (const auto& [orderId, n] : lineUnits) units.push_back(Json{{"orderId", orderId}, {"units", n}});
    return Json{{"ticketId", ticketId}, {"amountCents", amountCents}, {"transactionRef", transactionRef}, {"atMs", atMs},
                {"lineMode", lineMode}, {"lineUnits", units},         {"recordFailed", recordFailed}};
}

// Reads leniently, since the entry comes from stored text: a field that is absent or of another
// type keeps its default instead of throwing. The caller must pass an object.
UnconfirmedRefund UnconfirmedRefund::fromJson(const Json& j) {
    UnconfirmedRefund r;
    auto text = [&j](const char* k) {
        auto it = j.find(k);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Accepts integers only, so a stored 1250 reads as 1250 while 12.5 or "1250" reads as 0.
    auto whole = [&j](const char* k) {
        auto it = j.find(k);
        return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : int64_t{0};
    };
    r.ticketId = text("ticketId");
    r.amountCents = whole("amountCents");
    r.transactionRef = text("transactionRef");
    r.atMs = whole("atMs");
    // An absent mode leaves the default "ticket", which stands for the whole ticket.
    if (const std::string mode = text("lineMode"); !mode.empty()) r.lineMode = mode;
    // The type checks come before the reads because value() throws on anything but an object; a
    // missing key yields null there and fails the check, so that element is skipped.
    if (auto it = j.find("lineUnits"); it != j.end() && it->is_array())
        for (const auto& u : *it)
            if (u.is_object() && u.value("orderId", Json()).is_string() && u.value("units", Json()).is_number_integer())
                r.lineUnits.emplace_back(u["orderId"].get<std::string>(), u["units"].get<int64_t>());
    if (auto it = j.find("recordFailed"); it != j.end() && it->is_boolean()) r.recordFailed = it->get<bool>();
    return r;
}

// Reduces the refund to what is needed to record it later: line ids and units, not whole lines.
// Chosen units win over whole lines, and with both empty the mode stays "ticket". A whole line
// stores its count cut to an integer, so a count of 3.0 is kept as 3.
UnconfirmedRefund OperationsController::unconfirmed(const TicketsObject& ticket, const std::vector<std::pair<OrderModel, int64_t>>& byLine,
                                                    const std::vector<OrderModel>& lines, int64_t amountCents, std::string reference,
                                                    int64_t atMs) {
    UnconfirmedRefund r;
    r.ticketId = ticket.ticketId;
    r.amountCents = amountCents;
    r.transactionRef = std::move(reference);
    r.atMs = atMs;
    if (!byLine.empty()) {
        r.lineMode = "units";
        for (const auto& [line, n] : byLine)
            if (line.id) r.lineUnits.emplace_back(*line.id, n);
    } else if (!lines.empty()) {
        r.lineMode = "lines";
        for (const auto& line : lines)
            if (line.id) r.lineUnits.emplace_back(*line.id, static_cast<int64_t>(std::trunc(line.count)));
    }
    return r;
}

// Returns true only after the staff have closed the alert, so callers just stop without a message
// of their own. The id is taken by value because the coroutine suspends while the alert is open.
QCoro::Task<bool> OperationsController::refusedOverUnconfirmed(std::string ticketId) {
    for (const UnconfirmedRefund& r : unconfirmedRefunds()) {
        if (r.ticketId != ticketId) continue;
        // The card may have been paid back already: a second refund could give the money back twice.
        Log::warning(
            kArea,
            QStringLiteral("refund of ticket %1 refused: its card refund %2 is unconfirmed").arg(qs(ticketId), qs(r.transactionRef)));
        std::string text = "This ticket has a card refund of " + shown(r.amountCents) + " (reference " + r.transactionRef +
                           ") that the card terminal did not confirm, so it cannot be refunded again yet. Check that refund "
                           "under \"Unconfirmed card refunds\" (the orders screen's paid tab, or Settings, Payment Terminal) first.";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return true;
    }
    co_return false;
}

// Each button's JSON is the answer refund reads back: "method" becomes the method name and
// "others" tells a listed payment type from the two built-in choices. Changing either key here
// breaks the reading there.
DialogForm OperationsController::methodForm(int64_t amountCents, const std::vector<PaymentTypeObject>& types) {
    DialogForm f;
    f.kind = "refundMethod";
    f.title = "Refund";
    f.text = "Total Refund Amount : " + shown(amountCents);
    f.dismissible = true;
    for (const auto& t : types) f.buttons.emplace_back(t.name, Json{{"method", t.name}, {"others", true}}, "ok", "Others");
    f.buttons.emplace_back("EFTPOS", Json{{"method", "EFTPOS"}, {"others", false}}, "danger");
    f.buttons.emplace_back("Cash", Json{{"method", "Cash"}, {"others", false}}, "confirm");
    return f;
}

// Reads the ticket from the database on each call, since the caller's copy may be older than
// another refund. No value means the ticket is not stored, which differs from 0, a stored ticket
// with nothing left to give back.
std::optional<int64_t> OperationsController::refundableCents(const std::string& ticketId) {
    auto stored = s_.data.tickets().getTicketById(ticketId);
    if (!stored) return std::nullopt;
    return toCents(stored->paid);
}

// Goes through the refusals first, then the questions, and hands over once a method is chosen. The
// busy flag is read but not raised here: refundConfirmed raises it and tests it first, so raising
// it here would make that test stop this very refund.
QCoro::Task<RefundOutcome> OperationsController::refund(TicketsObject ticket, std::vector<std::pair<OrderModel, int64_t>> byLine,
                                                        std::vector<OrderModel> lines, int64_t amountCents) {
    if (busy_) {
        Log::info(kArea, QStringLiteral("a refund is running: a second one is ignored"));
        co_return RefundOutcome::Stopped;
    }
    if (amountCents <= 0) {
        s_.dialogs.toast("Cannot Refund", 3);
        co_return RefundOutcome::Stopped;
    }
    const bool blocked = co_await refusedOverUnconfirmed(ticket.ticketId);
    if (blocked) co_return RefundOutcome::Failed;
    const std::optional<int64_t> left = refundableCents(ticket.ticketId);
    if (!left) {
        std::string text = "This ticket is no longer stored on this terminal, so nothing was refunded.";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return RefundOutcome::Failed;
    }
    // Giving back exactly what is left is allowed: with 1000 cents still paid, 1000 passes and
    // 1001 is refused.
    if (amountCents > *left) {
        std::string text = "Cannot refund " + shown(amountCents) + ": only " + shown(*left) +
                           " of this ticket is still paid. Choose fewer items and try again.";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return RefundOutcome::Failed;
    }
    std::string question = "Are you sure you want to refund?";
    RouteResult sure = co_await s_.dialogs.confirmAlert(std::move(question));
    // A closed dialog gives no result and must be tested before the value is read; any answer
    // other than true also stops the refund.
    if (!sure || *sure != Json(true)) co_return RefundOutcome::Stopped;

    const std::vector<PaymentTypeObject> types = s_.data.venue().getAllPaymentType();
    DialogForm form = methodForm(amountCents, types);
    RouteResult chosen = co_await s_.dialogs.ask(std::move(form));
    // The checks run in this order because value() needs an object; an answer without a text
    // method counts as the staff closing the dialog.
    if (!chosen || !chosen->is_object() || !chosen->value("method", Json()).is_string()) co_return RefundOutcome::Stopped;
    std::string method = (*chosen)["method"].get<std::string>();
    const bool others = chosen->value("others", false);
    if (others && (method == "Cash" || method == "CASH")) co_await s_.printing.openDrawer(false);
    RefundOutcome out = co_await refundConfirmed(std::move(ticket), std::move(byLine), std::move(lines), amountCents, std::move(method));
    co_return out;
}

// Can be called without going through refund, so it repeats the busy and unconfirmed checks
// itself. "EFTPOS" goes to the card terminal first and is recorded only when approved; any other
// method is recorded straight away, with no card reference.
QCoro::Task<RefundOutcome> OperationsController::refundConfirmed(TicketsObject ticket, std::vector<std::pair<OrderModel, int64_t>> byLine,
                                                                 std::vector<OrderModel> lines, int64_t amountCents, std::string method) {
    if (busy_) {
        Log::info(kArea, QStringLiteral("a refund is running: a second one is ignored"));
        co_return RefundOutcome::Stopped;
    }
    // Nothing suspends between the test above and this line, so no other coroutine on the same
    // thread can pass the test in between. An await placed here would open that gap.
    busy_ = true;
    BusyGuard guard{busy_};
    const bool blocked = co_await refusedOverUnconfirmed(ticket.ticketId);
    if (blocked) co_return RefundOutcome::Failed;
    if (method != "EFTPOS") {
        RefundOutcome out =
            co_await record(std::move(ticket), std::move(byLine), std::move(lines), amountCents, std::move(method), std::nullopt);
        co_return out;
    }
    // Also guards the pointer: past this point the terminal is used without another null test.
    if (s_.pref.get(key::PAYMENT_TYPE) != "WINCAVE" || !s_.windcave) {
        std::string title = "Alert", text = "Sorry we cannot process this refund method now";
        std::vector<DialogButton> none;
        co_await s_.dialogs.message(std::move(title), std::move(text), std::move(none), true);
        co_return RefundOutcome::Failed;
    }
    // Another terminal may have refunded this ticket since the method was chosen: the card is never paid
    // back more than the ticket still holds.
    const std::optional<int64_t> left = refundableCents(ticket.ticketId);
    if (!left || amountCents > *left) {
        std::string text = left ? "Cannot refund " + shown(amountCents) + ": only " + shown(*left) + " of this ticket is still paid."
                                : "This ticket is no longer stored on this terminal, so nothing was refunded.";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return RefundOutcome::Failed;
    }
    // Made before the terminal is asked, so the refund has a name whatever the answer is. The same
    // text is sent to the terminal, shown to the staff and used as the key when the entry is
    // looked up or dropped.
    const std::string reference = std::to_string(s_.clock.nowMs());
    const CardRefund card = co_await s_.windcave->windcaveRefund(fromCents(amountCents), reference);
    // A refund that was not approved leaves no entry behind, so the ticket stays open to another
    // attempt. The terminal's reason goes to the log, not to the staff.
    if (card.result == CardRefundResult::Declined) {
        Log::info(kArea,
                  QStringLiteral("card refund %1 on ticket %2 not approved: %3").arg(qs(reference), qs(ticket.ticketId), qs(card.why)));
        std::string title = "Alert", text = "Something went wrong";
        std::vector<DialogButton> none;
        co_await s_.dialogs.message(std::move(title), std::move(text), std::move(none), true);
        co_return RefundOutcome::Failed;
    }
    // The entry is kept before the message opens, so the ticket is already blocked while the staff
    // read it. It needs the ticket and lines intact, which is why they are moved only in the
    // approved path below.
    if (card.result == CardRefundResult::Unknown) {
        keepUnconfirmed(unconfirmed(ticket, byLine, lines, amountCents, reference, s_.clock.nowMs()));
        std::string title = "Refund not confirmed";
        std::string text = "The card terminal did not confirm the refund of " + shown(amountCents) + " (reference " + reference +
                           "). Nothing was recorded on the ticket. Check the terminal's last transaction before you refund "
                           "this ticket again.";
        std::vector<DialogButton> ok{DialogButton("Ok", Json(true), "ok")};
        co_await s_.dialogs.message(std::move(title), std::move(text), std::move(ok), false);
        co_return RefundOutcome::Unconfirmed;
    }
    // Passing the reference tells record that the money has already gone back.
    RefundOutcome out = co_await record(std::move(ticket), std::move(byLine), std::move(lines), amountCents, std::move(method), reference);
    co_return out;
}

// Writes the refund and explains a failure according to whether money has already moved. Without a
// card reference nothing has been paid by card, so the staff may simply try again; with one, the
// refund is kept for resolveUnconfirmed.
QCoro::Task<RefundOutcome> OperationsController::record(TicketsObject ticket, std::vector<std::pair<OrderModel, int64_t>> byLine,
                                                        std::vector<OrderModel> lines, int64_t amountCents, std::string method,
                                                        std::optional<std::string> cardRef) {
    Result<int64_t> stored = s_.data.voids().refundTickets(ticket, byLine, lines, fromCents(amountCents), method);
    if (stored) {
        Log::info(kArea, QStringLiteral("%1 refunded on ticket %2 by %3").arg(qs(shown(amountCents)), qs(ticket.ticketId), qs(method)));
        co_return RefundOutcome::Refunded;
    }
    const std::string why = stored.error().message;
    Log::error(kArea,
               QStringLiteral("refund of %1 on ticket %2 not recorded: %3").arg(qs(shown(amountCents)), qs(ticket.ticketId), qs(why)));
    std::string text;
    // Tested before the error code: once the card is paid back, the entry must be kept even if the
    // ticket has gone.
    if (cardRef) {
        UnconfirmedRefund kept = unconfirmed(ticket, byLine, lines, amountCents, *cardRef, s_.clock.nowMs());
        // Makes resolveUnconfirmed skip the question to the terminal and go straight to recording.
        kept.recordFailed = true;
        keepUnconfirmed(kept);
        text = "The card refund of " + shown(amountCents) + " went through, but it could not be recorded on the ticket (" + why +
               "). Record it at the back office.";
    } else if (stored.error().code == Error::Code::NotFound) {
        text = "This ticket is no longer stored on this terminal, so nothing was refunded.";
    } else {
        text = "The refund was not recorded (" + why + "). Nothing was given back on the ticket; try again.";
    }
    co_await s_.dialogs.alertAlert(std::move(text));
    co_return RefundOutcome::Failed;
}

// Parsing is told not to throw, so text that is not JSON gives a value that is no array, and the
// result is an empty list. Elements that are not objects are passed over.
std::vector<UnconfirmedRefund> OperationsController::unconfirmedRefunds() const {
    std::vector<UnconfirmedRefund> out;
    Json list = Json::parse(s_.pref.get(key::UNCONFIRMED_CARD_REFUNDS), nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& j : list)
        if (j.is_object()) out.push_back(UnconfirmedRefund::fromJson(j));
    return out;
}

// Filters the raw JSON rather than the parsed entries, so elements that cannot be read as a refund
// are written back unchanged. This changes the preference value; the callers persist it
// afterwards.
void OperationsController::dropUnconfirmed(const std::string& transactionRef) {
    Json list = Json::parse(s_.pref.get(key::UNCONFIRMED_CARD_REFUNDS), nullptr, false);
    if (!list.is_array()) return;
    Json kept = Json::array();
    for (const auto& j : list)
        if (!j.is_object() || j.value("transactionRef", Json()) != Json(transactionRef)) kept.push_back(j);
    if (Status st = s_.pref.set(key::UNCONFIRMED_CARD_REFUNDS, kept.dump()); !st)
        Log::error(kArea, QStringLiteral("the checked card refund could not be dropped: %1").arg(qs(st.error().message)));
}

// Settles one entry: ask the terminal if its answer is still open, then keep, drop or record. An
// unknown reference, or a refund already running, returns Kept without a message.
QCoro::Task<RefundCheck> OperationsController::resolveUnconfirmed(std::string transactionRef) {
    std::optional<UnconfirmedRefund> found;
    for (UnconfirmedRefund& r : unconfirmedRefunds())
        if (r.transactionRef == transactionRef) found = std::move(r);
    if (!found || busy_) co_return RefundCheck::Kept;
    busy_ = true;
    BusyGuard guard{busy_};
    Dialogs& dialogs = s_.dialogs;
    std::string title = "Card refund " + found->transactionRef;
    // Starts as approved because an entry whose recording failed skips the question below and must
    // fall through to the recording.
    CardRefundResult result = CardRefundResult::Approved;
    std::string why;
    if (!found->recordFailed) {
        if (!s_.windcave) {
            std::string text = "This terminal has no card terminal to ask. Check the refund on the card terminal itself.";
            co_await dialogs.showAlert(std::move(text), std::move(title));
            co_return RefundCheck::Kept;
        }
        const int waiting = dialogs.showLoadingDialog("Asking the card terminal about the refund…");
        const CardRefund card = co_await s_.windcave->refundStatus(found->transactionRef);
        dialogs.navigator().close(waiting);
        result = card.result;
        why = card.why;
    }
    if (result == CardRefundResult::Unknown) {
        std::string text = "The card terminal still cannot say whether the refund of " + shown(found->amountCents) + " went through (" +
                           why + "). It stays on the list; check again later.";
        co_await dialogs.showAlert(std::move(text), std::move(title));
        co_return RefundCheck::Kept;
    }
    if (result == CardRefundResult::Declined) {
        Log::info(kArea, QStringLiteral("unconfirmed card refund %1 was not paid back: dropped").arg(qs(found->transactionRef)));
        // Dropping the entry lifts the block on the ticket, so it comes before the staff are told
        // that the ticket can be refunded again.
        dropUnconfirmed(found->transactionRef);
        (void)co_await s_.pref.persist();
        std::string text = "The card terminal did not pay back the refund of " + shown(found->amountCents) + " on ticket " +
                           found->ticketId + ". Nothing was recorded; the ticket can be refunded again.";
        co_await dialogs.showAlert(std::move(text), std::move(title));
        co_return RefundCheck::Dropped;
    }
    const std::optional<TicketsObject> ticket = s_.data.tickets().getTicketById(found->ticketId);
    std::vector<std::pair<OrderModel, int64_t>> byLine;
    std::vector<OrderModel> lines;
    // Rebuilds the lines from id and units alone; the other fields keep their defaults. An entry
    // of 2 units becomes a line of count 2, paired with 2 in "units" mode and standing alone in
    // "lines" mode. For "ticket" both lists stay empty, which means the whole ticket.
    for (const auto& [orderId, n] : found->lineUnits) {
        OrderModel m;
        m.id = orderId;
        m.count = static_cast<double>(n);
        if (found->lineMode == "units") byLine.emplace_back(std::move(m), n);
        else lines.push_back(std::move(m));
    }
    // A ticket that is gone is turned into an error, so both failures share the path below. The
    // method is fixed because only card refunds are put on the list.
    Result<int64_t> stored = ticket ? s_.data.voids().refundTickets(*ticket, byLine, lines, fromCents(found->amountCents), "EFTPOS")
                                    : Result<int64_t>(fail("ticket " + found->ticketId + " is not stored", Error::Code::NotFound));
    // The entry is left as it is, so the check can be run again later and the ticket stays blocked
    // until then.
    if (!stored) {
        Log::error(
            kArea,
            QStringLiteral("card refund %1 paid back but not recorded: %2").arg(qs(found->transactionRef), qs(stored.error().message)));
        std::string text = "The card terminal paid back " + shown(found->amountCents) + " on ticket " + found->ticketId +
                           ", but it could not be recorded (" + stored.error().message +
                           "). It stays on the list; record it at the back office if this stays.";
        co_await dialogs.showAlert(std::move(text), std::move(title));
        co_return RefundCheck::Failed;
    }
    // Comes after the recording has succeeded; dropped earlier, a failed write would leave no
    // trace of the paid refund on the list.
    dropUnconfirmed(found->transactionRef);
    (void)co_await s_.pref.persist();
    Log::info(kArea, QStringLiteral("unconfirmed card refund %1 of %2 on ticket %3 recorded")
                         .arg(qs(found->transactionRef), qs(shown(found->amountCents)), qs(found->ticketId)));
    std::string text =
        "The card terminal paid back " + shown(found->amountCents) + " on ticket " + found->ticketId + ". The refund is now recorded.";
    co_await dialogs.showAlert(std::move(text), std::move(title));
    co_return RefundCheck::Recorded;
}

// Logs the reference, amount and ticket before storing, so they can still be found if the
// preference cannot be written. New entries go at the end, which keeps the list oldest first, and
// a stored value that is no array is replaced by a new list.
void OperationsController::keepUnconfirmed(const UnconfirmedRefund& r) {
    Log::error(kArea, QStringLiteral("card refund %1 of %2 on ticket %3 kept as unconfirmed")
                          .arg(qs(r.transactionRef), qs(shown(r.amountCents)), qs(r.ticketId)));
    Json list = Json::parse(s_.pref.get(key::UNCONFIRMED_CARD_REFUNDS), nullptr, false);
    if (!list.is_array()) list = Json::array();
    list.push_back(r.toJson());
    if (Status st = s_.pref.set(key::UNCONFIRMED_CARD_REFUNDS, list.dump()); !st)
        Log::error(kArea, QStringLiteral("the unconfirmed card refund could not be kept: %1").arg(qs(st.error().message)));
}

}  // namespace vorn
