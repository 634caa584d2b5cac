// The payment screen's web tenders: Pay It Now and Razorpay, and the Razorpay payments found paid after
// their checkout had closed.
#include <QString>

#include "core/Log.h"
#include "core/Money.h"
#include "payments/PaymentAmounts.h"
#include "data/DatabaseController.h"
#include "payments/PaymentScreenState.h"
#include "payments/PinController.h"
#include "payments/RazorpayController.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("payments");

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// An empty optional means not paid; a present one means paid, even when its text is empty, as it
// is for "CRYPTO", which has no order id to hand back. Callers must therefore test for presence
// and not for text. Every kind other than "CRYPTO" is taken as Razorpay.
QCoro::Task<std::optional<std::string>> PaymentScreenState::webPayment(std::string kind, double amount) {
    if (kind == "CRYPTO") {
        if (!s_.payItNow) {
            std::string text = "Pay It Now payments are not set up on this terminal.";
            co_await error(text);
            co_return std::nullopt;
        }
        PinController* pin = s_.payItNow;
        std::string typed = amountText(amount);
        // The answer is inverted: true means the payment was not made.
        const bool notPaid = co_await pin->initiatePayment(typed);
        if (notPaid) co_return std::nullopt;
        co_return std::string();
    }
    if (!s_.razorpay) {
        std::string text = "Razorpay payments are not set up on this terminal.";
        co_await error(text);
        co_return std::nullopt;
    }
    RazorpayController* razorpay = s_.razorpay;
    std::string reference = ticketId_;
    RazorpayPayment paid = co_await razorpay->pay(toCents(amount), reference);
    if (!paid.paid) co_return std::nullopt;
    co_return paid.orderId;
}

// Books a checkout found paid later as a tender on the ticket named in its reference. The booking
// reference comes from the order id, so the same order gives the same reference each time; a
// conflict is answered as success, which lets the caller forget the order.
Status PaymentScreenState::bookLateRazorpay(DatabaseController& data, const KeptRazorpayOrder& order) {
    auto stored = data.tickets().getTicketById(order.reference);
    if (!stored) return fail("no ticket " + order.reference + " is stored", Error::Code::NotFound);
    TenderBooking b;
    b.payment.ticketId = order.reference;
    b.payment.amount = fromCents(order.amountCents);
    b.payment.paymentType = "Razorpay";
    b.payment.customerId = stored->customerId;
    b.reference = "razorpay:" + order.orderId;
    Status st = data.payments().bookTender(b);
    if (!st && st.error().code == Error::Code::Conflict) return {};
    return st;
}

QCoro::Task<void> PaymentScreenState::findLateRazorpay() {
    auto self = shared_from_this();
    RazorpayController* razorpay = s_.razorpay;
    int found = 0;
    for (const KeptRazorpayOrder& o : razorpay->keptOrders(ticketId_)) {
        std::string orderId = o.orderId;
        std::optional<Json> state = co_await razorpay->orders().checkPayment(orderId);
        // No answer, an answer that is not an object, or another status leaves the order kept for
        // a later search.
        if (!state || !state->is_object() || state->value("status", Json()) != "paid") continue;
        if (Status st = bookLateRazorpay(s_.data, o); !st) {
            Log::error(kArea, QStringLiteral("Razorpay order %1 of ticket %2 was paid but not booked: %3; looked for again next time")
                                  .arg(qs(o.orderId), qs(o.reference), qs(st.error().message)));
            continue;
        }
        // Forgotten only after the booking. If the program stops between the two, the order is
        // found again and its repeat booking is settled by the conflict rule in bookLateRazorpay.
        razorpay->forget(o.orderId);
        ++found;
        Log::info(kArea, QStringLiteral("Razorpay order %1 of ticket %2 was paid after its checkout closed: %3 booked")
                             .arg(qs(o.orderId), qs(o.reference), qs(amountText(fromCents(o.amountCents)))));
    }
    // One message covers however many orders were booked.
    if (!found || !shown_) co_return;
    std::string text = "A Razorpay payment made after its checkout had closed was found and is now recorded on this ticket.";
    s_.dialogs.alertAlert(text);
    // A reload during a tender would change the ticket under it, so it is skipped then.
    if (!tendering()) co_await loadData();
}

}  // namespace vorn
