/*
 * Takes a payment that belongs to no open ticket, such as a voucher sale, and hands the outcome to
 * the page that asked for it. paymentUpdate() lets one tender run at a time and names it, tender()
 * checks the typed amount and takes the money by the route its type calls for, and close() returns
 * a PaymentResponse as JSON through the navigator. recordStored_ links the two: tender() sets it
 * once the sale is booked, and paymentUpdate() then passes the payment id on. Leaving is refused
 * while a tender runs, and shown_ turns false once, in close().
 */
#include "payments/PaymentFlowState.h"

#include <QString>

#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/Uuid.h"
#include "data/DatabaseController.h"
#include "payments/PaymentAmounts.h"
#include "payments/PaymentText.h"
#include "payments/PinController.h"
#include "payments/RazorpayController.h"
#include "shared/VoucherController.h"
#include "terminals/PaymentRecorder.h"
#include "printing/PrintingSettings.h"

namespace vorn {

using paytext::kArea;
using paytext::qs;
using paytext::trimmed;

// The customer key is always written, null when there is none, while the payment id appears only
// when set. fromJson() reads both forms as absent.
Json PaymentResponse::toJson() const {
    Json j{{"paymentType", paymentType}, {"customerId", customerId ? Json(*customerId) : Json(nullptr)}, {"amount", amount}};
    if (paymentId) j["paymentId"] = *paymentId;
    return j;
}

std::optional<PaymentResponse> PaymentResponse::fromJson(const Json& j) {
    // Type and amount are required, and a missing key falls back to null, which fails the check.
    // The two optional ids are simply dropped when they are not strings.
    if (!j.is_object() || !j.value("paymentType", Json()).is_string() || !j.value("amount", Json()).is_number()) return std::nullopt;
    PaymentResponse r;
    r.paymentType = j["paymentType"].get<std::string>();
    r.amount = j["amount"].get<double>();
    if (j.value("customerId", Json()).is_string()) r.customerId = j["customerId"].get<std::string>();
    if (j.value("paymentId", Json()).is_string()) r.paymentId = j["paymentId"].get<std::string>();
    return r;
}

// The coroutines call shared_from_this(), which needs an owning shared pointer, so the object is
// put into one from the start.
std::shared_ptr<PaymentFlowState> PaymentFlowState::create(Services s, std::optional<std::string> customerId, int routeId) {
    return std::shared_ptr<PaymentFlowState>(new PaymentFlowState(std::move(s), std::move(customerId), routeId));
}

// The base is initialised before the members, so it copies `s` before s_ moves from it. The lambda
// lets the base read shown_ as it is at each call, not as it was at construction.
PaymentFlowState::PaymentFlowState(Services s, std::optional<std::string> customerId, int routeId)
    : TenderScreen(s, [this]() { return shown_; }), s_(std::move(s)), customerId_(std::move(customerId)), routeId_(routeId) {}

// Text that is not an amount shows as 0.00.
std::string PaymentFlowState::tenderedText() const { return currency() + amountText(typedAmount(step_.pay()).value_or(0)); }

void PaymentFlowState::loadData() {
    customer_.reset();
    if (customerId_ && !customerId_->empty()) customer_ = s_.data.customers().getCustomerById(customerId_);
    paymentTypes_ = s_.data.venue().getAllPaymentType();
    isLoading_ = false;
    redraw();
}

// Only an object changes the customer; backing out or any other answer keeps the present one.
QCoro::Task<void> PaymentFlowState::selectCustomer() {
    auto self = shared_from_this();
    if (tendering() || s_.routes.addCustomer.isEmpty()) co_return;
    Json args{{"picker", true}, {"customerId", customer_ ? Json(customer_->customerId) : Json(nullptr)}};
    QString route = s_.routes.addCustomer;
    RouteResult r = co_await s_.nav.push(route, args);
    if (!shown_ || !r || !r->is_object()) co_return;
    // fromJson() throws before the assignment takes place, so an unreadable answer leaves the
    // earlier customer standing.
    try {
        customer_ = CustomerObject::fromJson(*r);
    } catch (const rec::DecodeError& e) {
        Log::error(kArea, QStringLiteral("the picked customer could not be read: %1").arg(qs(e.reason)));
    }
    redraw();
}

// Looks for a drawer address in the settings first and then at the printer. Both values serve here
// only to decide whether to warn.
QCoro::Task<void> PaymentFlowState::openDrawer() {
    auto self = shared_from_this();
    const bool may = co_await mayOpenDrawer();
    if (!may) co_return;
    std::string address = s_.pref.get(key::DRAWER_IP);
    std::string port = s_.pref.get(key::DRAWER_PORT);
    if (address.empty())
        if (auto printer = s_.data.venue().getPrinterByType()) {
            // Taken as a pair: the printer's port replaces the one from the settings too, so
            // address and port come from the same place.
            address = printer->ipAddress;
            port = printer->portNum.value_or("");
        }
    if (trimmed(address).empty() || trimmed(port).empty()) {
        std::string text = "Please Set up drawer config";
        std::string title = "Warning";
        co_await s_.dialogs.showAlert(text, title);
        // The drawer's page comes up over the flow; the pulse still goes out through the printer.
        if (!s_.routes.drawerSettings.isEmpty() && shown_) s_.nav.open(s_.routes.drawerSettings);
    }
    co_await s_.printing.openDrawer(true);
}

// Returns false while a tender runs, keeping the page up until the money is settled one way or the
// other.
bool PaymentFlowState::back() {
    if (tendering()) return false;
    s_.feedback.clearCustomerDisplay();
    close(std::nullopt);
    return true;
}

void PaymentFlowState::close(std::optional<PaymentResponse> response) {
    if (!shown_) return;
    // Cleared before the navigator and the signal run, so a second close() coming from either
    // returns at once.
    shown_ = false;
    response_ = response;
    RouteResult answer;
    if (response) answer = response->toJson();
    // A route id of 0 means no route to close; listeners then get only the signal.
    if (routeId_ && s_.nav.isOpen(routeId_)) s_.nav.close(routeId_, answer);
    Q_EMIT closeRequested();
}

// --- the tender ---

QCoro::Task<void> PaymentFlowState::paymentUpdate(std::string type) {
    auto self = shared_from_this();
    if (!shown_) co_return;
    if (!step_.begin()) {
        Log::info(kArea, QStringLiteral("a second tender of a free payment while one runs: ignored"));
        co_return;
    }
    redraw();
    // The sale's payment record id, as a voucher sale's records are named.
    std::string paymentId = "VA" + uuidV1();
    // Reset for each tender, so a booking from an earlier one cannot lend its mark to this one.
    recordStored_ = false;
    const bool through = co_await tender(type, paymentId);
    step_.end();
    if (through) {
        PaymentResponse r;
        r.paymentType = type;
        // Without a stored record the id would point at nothing, so the response leaves it out.
        if (recordStored_) r.paymentId = paymentId;
        if (customer_) r.customerId = customer_->customerId;
        r.amount = typedAmount(step_.pay()).value_or(0);
        Log::info(kArea, QStringLiteral("free payment of %1 taken by %2").arg(qs(amountText(r.amount)), qs(type)));
        close(r);
        if (shown_) step_.setAmount("0");
    } else {
        step_.hideKeypad();
    }
    redraw();
}

// Answers true when the money counts as taken. The amount is checked first, then online payments
// are made, then card terminals are charged and the sale booked; every refusal comes back as
// false.
QCoro::Task<bool> PaymentFlowState::tender(std::string type, std::string paymentId) {
    const std::string reference = paymentId;
    const std::optional<double> number = typedAmount(step_.pay());
    const bool web = type == "CRYPTO" || type == "Razorpay";
    if (web && !number) co_return false;
    // EFTPOS has its own message for zero and for unreadable text alike, so it is tested before
    // the general checks.
    if (type == "EFTPOS" && (!number || toCents(*number) == 0)) {
        std::string text = "Cant process zero in EFTPOS";
        co_await step_.showError(text);
        co_return false;
    }
    if (!number) {
        std::string text = "Cant process this transaction";
        co_await step_.showError(text);
        co_return false;
    }
    // Zero is judged after rounding: a typed 0.004 is 0 cents and is refused below.
    const int64_t cents = toCents(*number);
    // A voucher worth nothing, or a slip of the finger past what anyone keys in, takes no money.
    if (cents == 0) {
        std::string text = "Cant process zero in " + type;
        co_await step_.showError(text);
        co_return false;
    }
    if (cents < 0 || cents > kMaxEnteredCents) {
        std::string text =
            std::string("Cant process this amount: a tender is at most $") + kMaxEnteredText + ". Check the figure and key it again.";
        co_await step_.showError(text);
        co_return false;
    }
    const double amount = fromCents(cents);

    if (type == "CRYPTO") {
        if (!s_.payItNow) {
            std::string text = "Pay It Now payments are not set up on this terminal.";
            co_await step_.showError(text);
            co_return false;
        }
        PinController* pin = s_.payItNow;
        std::string typed = step_.pay();
        // The result is the reverse of the usual one: true means the payment did not go through.
        const bool notPaid = co_await pin->initiatePayment(typed);
        if (notPaid) co_return false;
    } else if (type == "Razorpay") {
        if (!s_.razorpay) {
            std::string text = "Razorpay payments are not set up on this terminal.";
            co_await step_.showError(text);
            co_return false;
        }
        RazorpayController* razorpay = s_.razorpay;
        RazorpayPayment paid = co_await razorpay->pay(cents, reference);
        if (!paid.paid) {
            if (!paid.orderId.empty())
                Log::warning(kArea,
                             QStringLiteral("Razorpay order %1 of a free payment (%2) was not seen paid: check it at the back office")
                                 .arg(qs(paid.orderId), qs(reference)));
            co_return false;
        }
        // Nothing else waits for this order: the caller is told now.
        razorpay->forget(paid.orderId);
    }

    // "EFTPOS" stands for whichever terminal the settings name; other types are their own route.
    const std::string route = type == "EFTPOS" ? s_.pref.get(key::PAYMENT_TYPE) : type;
    if (auto kind = terminalKindOf(route)) {
        if (!s_.vouchers) {
            std::string text = "Card payments of a voucher sale are not set up on this terminal.";
            co_await step_.showError(text);
            co_return false;
        }
        // No customer is allowed: the booking gets an empty optional, and the ticket name below an
        // empty string.
        const std::optional<std::string> buyer = customer_ ? std::optional<std::string>(customer_->customerId) : std::nullopt;
        CardPaymentRequest req;
        req.kind = *kind;
        req.amount = amount;
        // The recovery of a payment stopped in the middle books the sale and its voucher from this.
        req.ticketId = voucherSaleTicket(paymentId, buyer.value_or(""));
        req.recovery = CardPaymentRequest::Recovery{amount, 0};
        std::string shown = "EFTPOS";
        std::string what = "of a voucher sale";
        const CardCharge c = co_await step_.charge(req, shown, what);
        if (c.charged) {
            // Booked with its voucher before the recovery record is done with: a stop from the approval
            // on leaves either the record for the recovery or the sale booked, never neither.
            VoucherController* vouchers = s_.vouchers;
            std::string tenderName = "EFTPOS";
            Result<std::optional<PendingVoucher>> booked = co_await vouchers->bookPaidSale(paymentId, amount, buyer, tenderName);
            // Returning here skips markRecoveryComplete() below, which is what keeps the recovery
            // record open for booking the sale later.
            if (!booked) {
                Log::error(kArea, QStringLiteral("the voucher sale's card payment %1 was taken but not booked: %2; left to the recovery")
                                      .arg(qs(paymentId), qs(booked.error().message)));
                std::string text = "The card payment was taken, but the sale could not be stored (" + booked.error().message +
                                   "). Check it under Settings, Payment Terminal, \"Check open card payment\" to book it with its voucher.";
                co_await step_.showError(text);
                co_return false;
            }
            recordStored_ = true;
        }
        // Its recovery record is done with once the terminal said so, or once staff took it on the slip
        // (kept open it would only stop every card payment after it).
        if (c.completeOnceBooked || c.acceptedOnSlip) TenderStep::markRecoveryComplete(s_.pref);
        co_return c.charged;
    }
    // Tenders that reach this point without a terminal leave recordStored_ false, so their
    // response carries no payment id.
    if (route == "Cash") co_await s_.printing.openDrawer(false);
    co_return true;
}

}  // namespace vorn
