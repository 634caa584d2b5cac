#include "kiosk/KioskCheckout.h"

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/ParseInteger.h"
#include "core/Uuid.h"
#include "data/DatabaseController.h"
#include "data/TicketCreation.h"
#include "data/TicketPayments.h"
#include "data/TicketQueries.h"
#include "kiosk/KioskSettings.h"
#include "shared/TicketDialogs.h"
#include "terminals/PaymentController.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("kiosk");

int64_t wholeSetting(const Pref& pref, const Setting<std::string>& s) { return parseInteger(pref.get(s)).value_or(0); }

}  // namespace

NewTicket KioskCheckout::ticketFor(const Order& o, const std::string& paymentType, const std::string& status, double subtotal) const {
    NewTicket t;
    t.agreedDeliveryTime = s_.clock.nowMs();
    t.note = "";
    t.staffId = wholeSetting(s_.pref, key::STAFF_ID);
    t.guests = 1;
    t.cart = o.lines;
    t.surcharge = o.surchargePercent;
    if (o.context.table) t.tableId = o.context.table->table.id;
    t.terminalId = wholeSetting(s_.pref, key::TERMINAL_ID);
    t.status = status;
    t.type = o.context.orderType;
    t.subtotal = subtotal;
    t.uberOrder = false;
    t.userId = wholeSetting(s_.pref, key::USER_ID);
    t.discount = o.discount;
    t.paymentType = paymentType;
    t.prefix = "kiosk";
    t.kioskBufferTime = o.readyTime;
    t.pagerNo = o.context.pagerNumber;
    t.origin = TicketOrigin::Kiosk;
    // The id is known before any money moves, so a card payment cut off is recorded against it.
    t.ticketId = std::to_string(t.terminalId) + std::to_string(s_.ids.nextMs());
    return t;
}

void KioskCheckout::notifyNewOrder() {
    if (!s_.pref.get(key::NEW_ORDER_ON_KIOSK_NOTIFICATION)) return;
    const std::string event = s_.pref.get(key::USER_ID) + "_" + std::to_string(wholeSetting(s_.pref, key::MAIN_TERMINAL)) + "KIOSK_ORDER";
    s_.services.notify(event, Json("NEW_ORDER"));
}

QCoro::Task<void> KioskCheckout::sendToStaff(const std::string& reference, const std::string& kind, double amount) {
    Log::error(kArea, QStringLiteral("paid kiosk order not stored: reference %1, %2, amount %3")
                          .arg(QString::fromStdString(reference), QString::fromStdString(kind), QString::fromStdString(moneyText(amount))));
    std::string text = kSeeStaff;
    std::string title = "Alert";
    co_await s_.dialogs.showAlert(std::move(text), std::move(title));
}

QCoro::Task<std::optional<TicketsObject>> KioskCheckout::storePaid(NewTicket t, double paidAmount, double subtotal,
                                                                   const std::string& reference) {
    const std::string kind = t.paymentType;
    const double discount = t.discount, surcharge = t.surcharge;
    TicketDialogs ask(s_.dialogs);
    Result<std::string> created = co_await s_.data.creation().createTicket(std::move(t), ask);
    if (!created) {
        co_await sendToStaff(reference, kind, paidAmount);
        co_return std::nullopt;
    }
    auto stored = s_.data.tickets().getTicketById(*created);
    if (!stored) {
        co_await sendToStaff(reference, kind, paidAmount);
        co_return std::nullopt;
    }
    TicketPayment pay;
    pay.ticketId = *created;
    pay.status = "PAID";
    pay.subtotal = subtotal;
    pay.discount = discount;
    pay.gratuity = stored->gratuity;
    pay.surcharge = surcharge;
    pay.paid = paidAmount;
    pay.amount = paidAmount;
    pay.paymentType = kind;
    if (Status st = s_.data.payments().updateTicketPayment(pay); !st) {
        co_await sendToStaff(reference, kind, paidAmount);
        co_return std::nullopt;
    }
    co_return s_.data.tickets().getTicketById(*created);
}

QCoro::Task<KioskCheckout::Outcome> KioskCheckout::run(Order order, Choice choice) {
    Services s = s_;
    if (choice == Cancel) co_return Outcome::Refused;
    if (choice == Counter) {
        NewTicket t = ticketFor(order, "CASH", "UNPAID", order.subtotal);
        TicketDialogs ask(s.dialogs);
        Result<std::string> created = co_await s.data.creation().createTicket(std::move(t), ask);
        if (!created) co_return Outcome::NotStored;
        auto ticket = s.data.tickets().getTicketById(*created);
        if (!ticket) co_return Outcome::NotStored;
        notifyNewOrder();
        std::string none;
        co_await s.screens.overlay(KioskOverlay::OrderPreparing, std::move(none));
        s.services.printReceipt(*ticket);
        s.services.printKitchen(ticket->ticketId);
        s.screens.orderPlaced(ticket->shortId.value_or(""), *ticket);
        co_return Outcome::Placed;
    }

    const bool card = choice == Card;
    NewTicket t = card ? ticketFor(order, "EFTPOS", "UNPAID", order.total) : ticketFor(order, "CRYPTO", "PAID", order.subtotal);
    if (auto refusal = s.data.creation().refusalBeforeStore(t)) {
        std::string text = *refusal;
        std::string title = "ALERT";
        co_await s.dialogs.showAlert(std::move(text), std::move(title));
        co_return Outcome::Refused;
    }
    std::string reference = uuidV1();
    double paidAmount = order.total;
    if (card) {
        if (!s.cards) co_return Outcome::Declined;
        s.dialogs.snackbar("Please Continue Payment in ", "Please continue to make payment on the eftpos machine");
        std::string ticketId = t.prefix + *t.ticketId;
        std::optional<KioskPaymentResult> paid = co_await s.cards->triggerPayment(order.total, reference, std::move(ticketId));
        s.dialogs.closeGetDialog();
        if (!paid || !paid->success) {
            s.dialogs.toast("Payment Failed");
            co_return Outcome::Declined;
        }
        paidAmount = paid->paidAmount;
    } else {
        std::string amountText = moneyText(order.total);
        const bool paid = co_await s.services.qrPayment(std::move(amountText));
        if (!paid) {
            s.dialogs.snackbar("Alert ", "Payment failed");
            co_return Outcome::Declined;
        }
    }
    std::optional<TicketsObject> ticket = co_await storePaid(std::move(t), paidAmount, order.subtotal, reference);
    if (!ticket) co_return Outcome::NotStored;
    notifyNewOrder();
    std::string none;
    if (!card) s.services.printReceipt(*ticket);
    co_await s.screens.overlay(KioskOverlay::OrderPreparing, std::move(none));
    s.services.printReceipt(*ticket);
    s.services.printKitchen(ticket->ticketId);
    s.screens.orderPlaced(ticket->shortId.value_or(""), *ticket);
    co_return Outcome::Placed;
}

}  // namespace vorn
