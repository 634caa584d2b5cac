#include "payments/OperationsController.h"

#include <QString>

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
    bool& flag;
    ~BusyGuard() { flag = false; }
};

}  // namespace

Json UnconfirmedRefund::toJson() const {
    return Json{{"ticketId", ticketId}, {"amountCents", amountCents}, {"transactionRef", transactionRef}, {"atMs", atMs}};
}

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

std::optional<int64_t> OperationsController::refundableCents(const std::string& ticketId) {
    auto stored = s_.data.tickets().getTicketById(ticketId);
    if (!stored) return std::nullopt;
    return toCents(stored->paid);
}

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
    const std::optional<int64_t> left = refundableCents(ticket.ticketId);
    if (!left) {
        std::string text = "This ticket is no longer stored on this terminal, so nothing was refunded.";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return RefundOutcome::Failed;
    }
    if (amountCents > *left) {
        std::string text = "Cannot refund " + shown(amountCents) + ": only " + shown(*left) +
                           " of this ticket is still paid. Choose fewer items and try again.";
        co_await s_.dialogs.alertAlert(std::move(text));
        co_return RefundOutcome::Failed;
    }
    std::string question = "Are you sure you want to refund?";
    RouteResult sure = co_await s_.dialogs.confirmAlert(std::move(question));
    if (!sure || *sure != Json(true)) co_return RefundOutcome::Stopped;

    const std::vector<PaymentTypeObject> types = s_.data.venue().getAllPaymentType();
    DialogForm form = methodForm(amountCents, types);
    RouteResult chosen = co_await s_.dialogs.ask(std::move(form));
    if (!chosen || !chosen->is_object() || !chosen->value("method", Json()).is_string()) co_return RefundOutcome::Stopped;
    std::string method = (*chosen)["method"].get<std::string>();
    const bool others = chosen->value("others", false);
    if (others && (method == "Cash" || method == "CASH")) co_await s_.printing.openDrawer(false);
    RefundOutcome out = co_await refundConfirmed(std::move(ticket), std::move(byLine), std::move(lines), amountCents, std::move(method));
    co_return out;
}

QCoro::Task<RefundOutcome> OperationsController::refundConfirmed(TicketsObject ticket, std::vector<std::pair<OrderModel, int64_t>> byLine,
                                                                 std::vector<OrderModel> lines, int64_t amountCents, std::string method) {
    if (busy_) {
        Log::info(kArea, QStringLiteral("a refund is running: a second one is ignored"));
        co_return RefundOutcome::Stopped;
    }
    busy_ = true;
    BusyGuard guard{busy_};
    if (method != "EFTPOS") {
        RefundOutcome out = co_await record(std::move(ticket), std::move(byLine), std::move(lines), amountCents, std::move(method), false);
        co_return out;
    }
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
    const std::string reference = std::to_string(s_.clock.nowMs());
    const CardRefund card = co_await s_.windcave->windcaveRefund(fromCents(amountCents), reference);
    if (card.result == CardRefundResult::Declined) {
        Log::info(kArea,
                  QStringLiteral("card refund %1 on ticket %2 not approved: %3").arg(qs(reference), qs(ticket.ticketId), qs(card.why)));
        std::string title = "Alert", text = "Something went wrong";
        std::vector<DialogButton> none;
        co_await s_.dialogs.message(std::move(title), std::move(text), std::move(none), true);
        co_return RefundOutcome::Failed;
    }
    if (card.result == CardRefundResult::Unknown) {
        keepUnconfirmed(UnconfirmedRefund{ticket.ticketId, amountCents, reference, s_.clock.nowMs()});
        std::string title = "Refund not confirmed";
        std::string text = "The card terminal did not confirm the refund of " + shown(amountCents) + " (reference " + reference +
                           "). Nothing was recorded on the ticket. Check the terminal's last transaction before you refund "
                           "this ticket again.";
        std::vector<DialogButton> ok{DialogButton("Ok", Json(true), "ok")};
        co_await s_.dialogs.message(std::move(title), std::move(text), std::move(ok), false);
        co_return RefundOutcome::Unconfirmed;
    }
    RefundOutcome out = co_await record(std::move(ticket), std::move(byLine), std::move(lines), amountCents, std::move(method), true);
    co_return out;
}

QCoro::Task<RefundOutcome> OperationsController::record(TicketsObject ticket, std::vector<std::pair<OrderModel, int64_t>> byLine,
                                                        std::vector<OrderModel> lines, int64_t amountCents, std::string method,
                                                        bool moneyGone) {
    Result<int64_t> stored = s_.data.voids().refundTickets(ticket, byLine, lines, fromCents(amountCents), method);
    if (stored) {
        Log::info(kArea, QStringLiteral("%1 refunded on ticket %2 by %3").arg(qs(shown(amountCents)), qs(ticket.ticketId), qs(method)));
        co_return RefundOutcome::Refunded;
    }
    const std::string why = stored.error().message;
    Log::error(kArea,
               QStringLiteral("refund of %1 on ticket %2 not recorded: %3").arg(qs(shown(amountCents)), qs(ticket.ticketId), qs(why)));
    std::string text;
    if (moneyGone) {
        keepUnconfirmed(UnconfirmedRefund{ticket.ticketId, amountCents, std::to_string(s_.clock.nowMs()), s_.clock.nowMs()});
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

std::vector<UnconfirmedRefund> OperationsController::unconfirmedRefunds() const {
    std::vector<UnconfirmedRefund> out;
    Json list = Json::parse(s_.pref.get(key::UNCONFIRMED_CARD_REFUNDS), nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& j : list) {
        if (!j.is_object()) continue;
        UnconfirmedRefund r;
        r.ticketId = j.value("ticketId", std::string());
        r.amountCents = j.value("amountCents", int64_t{0});
        r.transactionRef = j.value("transactionRef", std::string());
        r.atMs = j.value("atMs", int64_t{0});
        out.push_back(std::move(r));
    }
    return out;
}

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
