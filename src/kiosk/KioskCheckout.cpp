/*
 * Turns an order and a payment choice into a stored ticket and reports how it ended. The three
 * ways differ in when the ticket is written: a counter order is stored unpaid and sent on, a card
 * order is stored unpaid before the terminal is asked and then booked or voided, and a QR order is
 * stored only after its money is in. Successful orders meet in placed(), which notifies, prints
 * and shows the result. For cards the recovery record in the preferences decides whether an
 * unanswered payment leaves its ticket standing.
 */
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
#include "data/DataSettings.h"
#include "data/DatabaseController.h"
#include "data/TicketCreation.h"
#include "data/TicketPayments.h"
#include "data/TicketQueries.h"
#include "kiosk/KioskSettings.h"
#include "shared/TicketDialogs.h"
#include "terminals/PaymentController.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "data/Voids.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("kiosk");

// An empty or non-numeric setting counts as 0.
int64_t wholeSetting(const Pref& pref, const Setting<std::string>& s) { return parseInteger(pref.get(s)).value_or(0); }

}  // namespace

// Only fills in the ticket; nothing is stored here. Payment type and status come from the caller,
// because they depend on whether money is taken before or after storing.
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
    // User 12 with main terminal 1 gives the event "12_1KIOSK_ORDER".
    const std::string event = s_.pref.get(key::USER_ID) + "_" + std::to_string(wholeSetting(s_.pref, key::MAIN_TERMINAL)) + "KIOSK_ORDER";
    s_.services.notify(event, Json("NEW_ORDER"));
}

QCoro::Task<void> KioskCheckout::sendToStaff(const std::string& reference, const std::string& kind, double amount) {
    // Logged before the alert, so the reference and amount are on record even while the message
    // waits to be closed.
    Log::error(kArea, QStringLiteral("paid kiosk order not stored: reference %1, %2, amount %3")
                          .arg(QString::fromStdString(reference), QString::fromStdString(kind), QString::fromStdString(moneyText(amount))));
    std::string text = kSeeStaff;
    std::string title = "Alert";
    co_await s_.dialogs.showAlert(std::move(text), std::move(title));
}

// Books on a ticket that already exists, unlike storePaid(), where payment and ticket are written
// together.
Status KioskCheckout::bookPayment(const std::string& ticketId, const std::string& kind, double paidAmount) {
    TicketPayment pay;
    pay.ticketId = ticketId;
    pay.amount = paidAmount;
    pay.paymentType = kind;
    return s_.data.payments().tender(pay);
}

QCoro::Task<std::optional<TicketsObject>> KioskCheckout::storePaid(NewTicket t, double paidAmount, const std::string& reference) {
    // Kept apart because t is moved into createTicket(), and the failure path still needs the
    // kind.
    const std::string kind = t.paymentType;
    // Taken before the ticket exists: booked with it, in its transaction.
    t.prepaid = PrepaidPayment{kind, paidAmount, 0};
    TicketDialogs ask(s_.dialogs);
    Result<std::string> created = co_await s_.data.creation().createTicket(std::move(t), ask);
    Status booked = created ? Status{} : Status(created.error());
    if (!booked) {
        co_await sendToStaff(reference, kind, paidAmount);
        co_return std::nullopt;
    }
    // Can be empty as well, if the stored ticket cannot be read back; run() then reports
    // NotStored.
    co_return s_.data.tickets().getTicketById(*created);
}

// The order here is the order of the list: QR, counter, card. Cancel is always last, and alone
// when the three settings are off.
std::vector<KioskCheckout::Choice> KioskCheckout::offered(const Pref& pref) {
    std::vector<Choice> out;
    if (pref.get(key::PIN_ENABLE)) out.push_back(Qr);
    if (pref.get(key::PAY_AT_COUNTER)) out.push_back(Counter);
    if (pref.get(key::EFTPOS_ON_KIOSK)) out.push_back(Card);
    out.push_back(Cancel);
    return out;
}

// A failed void is only logged; the caller still reports its own outcome, and the ticket remains.
void KioskCheckout::release(const std::string& ticketId, const char* why) {
    if (Status st = s_.data.voids().voidTicket(ticketId, why); !st)
        Log::error(kArea, QStringLiteral("unpaid kiosk ticket %1 not voided: %2")
                              .arg(QString::fromStdString(ticketId), QString::fromStdString(st.error().message)));
}

QCoro::Task<void> KioskCheckout::placed(TicketsObject ticket, bool qr) {
    Services s = s_;
    notifyNewOrder();
    std::string none;
    // A QR order prints its receipt here and again after the overlay; the other orders print it
    // once.
    if (qr) s.services.printReceipt(ticket);
    co_await s.screens.overlay(KioskOverlay::OrderPreparing, std::move(none));
    s.services.printReceipt(ticket);
    s.services.printKitchen(ticket.ticketId);
    s.screens.orderPlaced(ticket.shortId.value_or(""), ticket);
}

QCoro::Task<KioskCheckout::Outcome> KioskCheckout::payByCard(Order order, NewTicket t, std::string reference) {
    Services s = s_;
    TicketDialogs ask(s.dialogs);
    // Stored before the terminal is asked, so a failure here ends the run with nothing charged and
    // a later break leaves a ticket to settle.
    Result<std::string> created = co_await s.data.creation().createTicket(std::move(t), ask);
    if (!created) {
        Log::warning(
            kArea, QStringLiteral("kiosk card order not stored, nothing charged: %1").arg(QString::fromStdString(created.error().message)));
        co_return Outcome::NotStored;
    }
    const std::string ticketId = *created;
    s.dialogs.snackbar("Please Continue Payment in ", "Please continue to make payment on the eftpos machine");
    std::string forTerminal = ticketId;
    std::optional<KioskPaymentResult> paid = co_await s.cards->triggerPayment(order.total, reference, std::move(forTerminal));
    s.dialogs.closeGetDialog();
    if (!paid) {
        // No result does not prove that no money moved. An open record naming this ticket means
        // the payment is still undecided, so the ticket must stay for the recovery to book or
        // void; a record for another ticket does not count.
        const PaymentRecoveryRecord open = PaymentRecoveryRecord::read(s.pref);
        if (open.incomplete() && open.invoiceNo == ticketId) {
            Log::warning(kArea, QStringLiteral("kiosk ticket %1 kept unpaid: its card payment waits for the recovery")
                                    .arg(QString::fromStdString(ticketId)));
            co_return Outcome::Unconfirmed;
        }
        release(ticketId, "card payment not taken");
        s.dialogs.toast("Payment Failed");
        co_return Outcome::Declined;
    }
    if (!paid->success) {
        // Voided before the record is closed: a stop in between is answered "declined" again at the next start.
        release(ticketId, "card payment declined");
        // Only a payment that was written to the record has one to close.
        if (paid->recorded) (void)PaymentRecoveryRecord::markComplete(s.pref);
        s.dialogs.toast("Payment Failed");
        co_return Outcome::Declined;
    }
    // Booked under the terminal's reference, as the recovery books it: one of the two books, never both.
    Status booked = paid->recorded ? s.data.payments().updateFailedTicketPayment(paid->paidAmount, ticketId, paid->reference)
                                   : bookPayment(ticketId, "EFTPOS", paid->paidAmount);
    if (!booked) {
        // With the record open the recovery books it at the next start.
        co_await sendToStaff(paid->recorded ? paid->reference : reference, "EFTPOS", paid->paidAmount);
        co_return Outcome::NotStored;
    }
    // Closed only after the booking succeeded; closing it earlier would leave a failed booking
    // with nothing for the recovery to pick up. If closing fails, the order still goes on, since
    // it is already paid.
    if (paid->recorded) {
        if (Status done = PaymentRecoveryRecord::markComplete(s.pref); !done)
            Log::error(kArea, QStringLiteral("card payment not marked complete: %1").arg(QString::fromStdString(done.error().message)));
    }
    std::optional<TicketsObject> ticket = s.data.tickets().getTicketById(ticketId);
    if (!ticket) co_return Outcome::NotStored;
    co_await placed(std::move(*ticket), false);
    co_return Outcome::Placed;
}

QCoro::Task<KioskCheckout::Outcome> KioskCheckout::run(Order order, Choice choice) {
    Services s = s_;
    if (choice == Cancel) co_return Outcome::Refused;
    if (choice == Counter) {
        // The money is due at the counter, yet the order goes to the kitchen at once through
        // placed().
        NewTicket t = ticketFor(order, "CASH", "UNPAID", order.subtotal);
        TicketDialogs ask(s.dialogs);
        Result<std::string> created = co_await s.data.creation().createTicket(std::move(t), ask);
        if (!created) co_return Outcome::NotStored;
        auto ticket = s.data.tickets().getTicketById(*created);
        if (!ticket) co_return Outcome::NotStored;
        co_await placed(std::move(*ticket), false);
        co_return Outcome::Placed;
    }

    const bool card = choice == Card;
    if (card) {
        // Said to the customer in words they can act on; the log tells staff what to set.
        std::optional<std::string> missing = s.cards ? s.cards->notSetUp() : std::optional<std::string>("no card payment on this terminal");
        // Checked before anything is stored, so a refusal leaves no ticket behind.
        if (missing) {
            Log::warning(kArea, QStringLiteral("kiosk card payment refused: %1").arg(QString::fromStdString(*missing)));
            std::string text = kPayAtCounter;
            std::string title = kNoCardTitle;
            co_await s.dialogs.showAlert(std::move(text), std::move(title));
            co_return Outcome::Refused;
        }
    }
    // A Pay It Now order is stored once its money is in, paid, with its payment record in the same write.
    NewTicket t = card ? ticketFor(order, "EFTPOS", "UNPAID", order.subtotal) : ticketFor(order, "CRYPTO", "PAID", order.subtotal);
    // Asked before the terminal or the QR page, so an order that cannot be stored is turned away
    // while no money has moved.
    if (auto refusal = s.data.creation().refusalBeforeStore(t)) {
        std::string text = *refusal;
        std::string title = "ALERT";
        co_await s.dialogs.showAlert(std::move(text), std::move(title));
        co_return Outcome::Refused;
    }
    // Names the payment to the terminal for a card, and for a QR payment identifies it in the log
    // if storing fails.
    std::string reference = uuidV1();
    if (card) {
        // The order and ticket are moved away here, so the card path must return and not run on
        // into the QR steps.
        Outcome out = co_await payByCard(std::move(order), std::move(t), std::move(reference));
        co_return out;
    }
    std::string amountText = moneyText(order.total);
    const bool qrPaid = co_await s.services.qrPayment(std::move(amountText));
    // No ticket exists yet on this path, so a failed payment has nothing to void.
    if (!qrPaid) {
        s.dialogs.snackbar("Alert ", "Payment failed");
        co_return Outcome::Declined;
    }
    std::optional<TicketsObject> ticket = co_await storePaid(std::move(t), order.total, reference);
    if (!ticket) co_return Outcome::NotStored;
    co_await placed(std::move(*ticket), true);
    co_return Outcome::Placed;
}

}  // namespace vorn
