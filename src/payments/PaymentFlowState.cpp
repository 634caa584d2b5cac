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
#include "payments/PinController.h"
#include "payments/RazorpayController.h"
#include "printing/PrintingSettings.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "terminals/PaymentStatus.h"

namespace vorn {

namespace {

const QString kArea = QStringLiteral("payments");

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

}  // namespace

Json PaymentResponse::toJson() const {
    return Json{{"paymentType", paymentType}, {"customerId", customerId ? Json(*customerId) : Json(nullptr)}, {"amount", amount}};
}

std::optional<PaymentResponse> PaymentResponse::fromJson(const Json& j) {
    if (!j.is_object() || !j.value("paymentType", Json()).is_string() || !j.value("amount", Json()).is_number()) return std::nullopt;
    PaymentResponse r;
    r.paymentType = j["paymentType"].get<std::string>();
    r.amount = j["amount"].get<double>();
    if (j.value("customerId", Json()).is_string()) r.customerId = j["customerId"].get<std::string>();
    return r;
}

std::shared_ptr<PaymentFlowState> PaymentFlowState::create(Services s, std::optional<std::string> customerId, int routeId) {
    return std::shared_ptr<PaymentFlowState>(new PaymentFlowState(std::move(s), std::move(customerId), routeId));
}

PaymentFlowState::PaymentFlowState(Services s, std::optional<std::string> customerId, int routeId)
    : s_(std::move(s)), customerId_(std::move(customerId)), routeId_(routeId) {}

std::string PaymentFlowState::currency() const { return Config::currency(); }

std::string PaymentFlowState::tenderedText() const { return currency() + amountText(typedAmount(entry_.pay).value_or(0)); }

void PaymentFlowState::loadData() {
    customer_.reset();
    if (customerId_ && !customerId_->empty()) customer_ = s_.data.customers().getCustomerById(customerId_);
    paymentTypes_ = s_.data.venue().getAllPaymentType();
    isLoading_ = false;
    redraw();
}

// --- the panels and the keypad ---

void PaymentFlowState::choose(const std::string& type) {
    if (tendering_) return;
    paymentType_ = type;
    showKeypad_ = true;
    entry_.started = false;
    redraw();
}

void PaymentFlowState::closeKeypad() {
    if (tendering_) return;
    showKeypad_ = false;
    paymentType_.clear();
    entry_.started = false;
    redraw();
}

void PaymentFlowState::setQuickAmount(const std::string& amount) {
    if (tendering_) return;
    entry_.pay = amount;
    redraw();
}

QCoro::Task<void> PaymentFlowState::quickCash(std::string amount) {
    auto self = shared_from_this();
    if (tendering_) co_return;
    entry_.pay = amount;
    std::string cash = "Cash";
    co_await paymentUpdate(cash);
}

QCoro::Task<void> PaymentFlowState::keypadOk() {
    auto self = shared_from_this();
    if (tendering_) co_return;
    showKeypad_ = false;
    redraw();
    std::string type = paymentType_;
    co_await paymentUpdate(type);
}

void PaymentFlowState::incrementPay(const std::string& key) {
    if (tendering_) return;
    entry_.key(key);
    redraw();
}

void PaymentFlowState::clear() {
    if (tendering_) return;
    entry_.clear();
    redraw();
}

void PaymentFlowState::clearOneStep() {
    if (tendering_) return;
    entry_.clearOneStep();
    redraw();
}

QCoro::Task<void> PaymentFlowState::selectCustomer() {
    auto self = shared_from_this();
    if (tendering_ || s_.routes.addCustomer.isEmpty()) co_return;
    Json args{{"picker", true}, {"customerId", customer_ ? Json(customer_->customerId) : Json(nullptr)}};
    QString route = s_.routes.addCustomer;
    RouteResult r = co_await s_.nav.push(route, args);
    if (!shown_ || !r || !r->is_object()) co_return;
    try {
        customer_ = CustomerObject::fromJson(*r);
    } catch (const rec::DecodeError& e) {
        Log::error(kArea, QStringLiteral("the picked customer could not be read: %1").arg(qs(e.reason)));
    }
    redraw();
}

QCoro::Task<void> PaymentFlowState::openDrawer() {
    auto self = shared_from_this();
    std::optional<bool> force;
    std::optional<std::string> permission = std::string("Open Drawer");
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!may) co_return;
    std::string address = s_.pref.get(key::DRAWER_IP);
    std::string port = s_.pref.get(key::DRAWER_PORT);
    if (address.empty())
        if (auto printer = s_.data.venue().getPrinterByType()) {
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

bool PaymentFlowState::back() {
    if (tendering_) return false;
    s_.feedback.clearCustomerDisplay();
    close(std::nullopt);
    return true;
}

void PaymentFlowState::close(std::optional<PaymentResponse> response) {
    if (!shown_) return;
    shown_ = false;
    response_ = response;
    RouteResult answer;
    if (response) answer = response->toJson();
    if (routeId_ && s_.nav.isOpen(routeId_)) s_.nav.close(routeId_, answer);
    Q_EMIT closeRequested();
}

QCoro::Task<void> PaymentFlowState::error(std::string text) {
    auto self = shared_from_this();
    std::string title = "Error";
    co_await s_.dialogs.showAlert(text, title);
}

void PaymentFlowState::markRecoveryComplete() {
    if (Status st = PaymentRecoveryRecord::markComplete(s_.pref); !st)
        Log::error(kArea, QStringLiteral("the card payment's record was not marked complete: %1").arg(qs(st.error().message)));
}

// --- the tender ---

QCoro::Task<void> PaymentFlowState::paymentUpdate(std::string type) {
    auto self = shared_from_this();
    if (tendering_) {
        Log::info(kArea, QStringLiteral("a second tender of a free payment while one runs: ignored"));
        co_return;
    }
    if (!shown_) co_return;
    tendering_ = true;
    redraw();
    std::string reference = uuidV1();
    const bool through = co_await tender(type, reference);
    tendering_ = false;
    if (through) {
        PaymentResponse r;
        r.paymentType = type;
        if (customer_) r.customerId = customer_->customerId;
        r.amount = typedAmount(entry_.pay).value_or(0);
        Log::info(kArea, QStringLiteral("free payment of %1 taken by %2").arg(qs(amountText(r.amount)), qs(type)));
        close(r);
        if (shown_) entry_.pay.assign(1, '0');
    } else {
        showKeypad_ = false;
    }
    redraw();
}

QCoro::Task<bool> PaymentFlowState::tender(std::string type, std::string reference) {
    const std::optional<double> number = typedAmount(entry_.pay);
    const bool web = type == "CRYPTO" || type == "Razorpay";
    if (web && !number) co_return false;
    if (type == "EFTPOS" && (!number || toCents(*number) == 0)) {
        std::string text = "Cant process zero in EFTPOS";
        co_await error(text);
        co_return false;
    }
    if (!number) {
        std::string text = "Cant process this transaction";
        co_await error(text);
        co_return false;
    }
    const int64_t cents = toCents(*number);
    // A voucher worth nothing, or a slip of the finger past what anyone keys in, takes no money.
    if (cents == 0) {
        std::string text = "Cant process zero in " + type;
        co_await error(text);
        co_return false;
    }
    if (cents < 0 || cents > kMaxEnteredCents) {
        std::string text =
            std::string("Cant process this amount: a tender is at most $") + kMaxEnteredText + ". Check the figure and key it again.";
        co_await error(text);
        co_return false;
    }
    const double amount = fromCents(cents);

    if (type == "CRYPTO") {
        if (!s_.payItNow) {
            std::string text = "Pay It Now payments are not set up on this terminal.";
            co_await error(text);
            co_return false;
        }
        PinController* pin = s_.payItNow;
        std::string typed = entry_.pay;
        const bool notPaid = co_await pin->initiatePayment(typed);
        if (notPaid) co_return false;
    } else if (type == "Razorpay") {
        if (!s_.razorpay) {
            std::string text = "Razorpay payments are not set up on this terminal.";
            co_await error(text);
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

    const std::string route = type == "EFTPOS" ? s_.pref.get(key::PAYMENT_TYPE) : type;
    if (auto kind = terminalKindOf(route)) {
        const bool charged = co_await cardPayment(amount, *kind, reference);
        co_return charged;
    }
    if (route == "Cash") co_await s_.printing.openDrawer(false);
    co_return true;
}

QCoro::Task<bool> PaymentFlowState::cardPayment(double amount, TerminalKind kind, std::string reference) {
    CardPaymentRequest req;
    req.kind = kind;
    req.amount = amount;
    req.ticketId = reference;
    req.recovery = CardPaymentRequest::Recovery{amount, 0};
    if (kind == TerminalKind::Verifone) {
        const std::string ip = trimmed(s_.pref.get(key::IP));
        const std::string port = trimmed(s_.pref.get(key::PORT));
        if (ip.empty() || ip == "0" || port.empty() || port == "0") {
            std::string text = "Please Set up payment settings to continue with payment ";
            std::string title = "Warning";
            co_await s_.dialogs.showAlert(text, title);
            if (!s_.routes.paymentSettings.isEmpty() && shown_) s_.nav.open(s_.routes.paymentSettings);
            co_return false;
        }
        req.address = QString::fromStdString(ip);
        req.port = QString::fromStdString(port);
    }
    PaymentTerminal& terminals = s_.terminals;
    const CardPaymentOutcome out = co_await terminals.triggerPayment(req);
    if (!out.recordWritten) {
        std::string text = out.notStarted.empty() ? std::string("The card payment could not be started.") : out.notStarted;
        co_await error(text);
        co_return false;
    }
    const std::string type = "EFTPOS";
    auto failed = [this, &type](const std::string& display) {
        s_.feedback.declinedSound();
        s_.feedback.customerDisplay(display, "Alert....", type);
    };
    switch (kind) {
        case TerminalKind::Verifone: {
            const PaymentStatus st = out.status;
            if (isApproval(st)) {
                s_.feedback.customerDisplay("Payment success", "Alert....", type);
                s_.dialogs.paymentAlertWithoutConfirm("Payment Successful", "Alert..", true);
                s_.feedback.successSound();
                markRecoveryComplete();
                co_return true;
            }
            failed("Payment failed");
            if (st == PaymentStatus::NO_RESPONSE) {
                std::string text = paymentStatusMessage(st);
                std::string title = "Alert..";
                RouteResult answer = co_await s_.dialogs.paymentAlert(text, title);
                if (!answeredTrue(answer)) co_return false;
                const bool accepted = co_await acceptUnconfirmed(amount, "EFTPOS");
                if (!accepted) co_return false;
                s_.feedback.successSound();
                markRecoveryComplete();
                co_return true;
            }
            if (out.outcomeKnown) markRecoveryComplete();
            std::string text = paymentStatusMessage(st);
            std::string title = "Alert..";
            co_await s_.dialogs.paymentAlertWithoutConfirm(text, title, false);
            co_return false;
        }
        case TerminalKind::SmartConnect: {
            if (out.httpStatus == 200) {
                if (out.transactionResult == "OK-ACCEPTED") {
                    s_.feedback.customerDisplay("Payment Successful", "Alert..", type);
                    s_.dialogs.paymentAlertWithoutConfirm("Payment Successful", "Alert..", true);
                    s_.feedback.successSound();
                    markRecoveryComplete();
                    co_return true;
                }
                if (out.transactionResult != "TIMEOUT") {
                    markRecoveryComplete();
                    std::string text = out.transactionResult;
                    std::string title = "Alert..Payment...";
                    co_await s_.dialogs.paymentAlertWithoutConfirm(text, title, false);
                    co_return false;
                }
                s_.feedback.declinedSound();
                s_.feedback.customerDisplay("Accept or decline payment", "Alert..Payment...", type);
            }
            std::string text = "Accept or decline payment";
            std::string title = "Alert..Payment...";
            RouteResult answer = co_await s_.dialogs.paymentAlert(text, title);
            if (!answeredTrue(answer)) co_return false;
            const bool accepted = co_await acceptUnconfirmed(amount, "smartConnect");
            if (!accepted) co_return false;
            // Staff took it on the terminal's own slip, and the sale it pays is booked now: no ticket is left for a
            // check of the record to book it on, so kept open it would only stop every card payment after it.
            markRecoveryComplete();
            s_.feedback.successSound();
            co_return true;
        }
        case TerminalKind::Windcave: {
            if (out.approved) {
                s_.feedback.customerDisplay("Payment successful", "Alert....", type);
                markRecoveryComplete();
                co_return true;
            }
            if (out.outcomeKnown) markRecoveryComplete();
            failed("Payment failed");
            co_return false;
        }
    }
    co_return false;
}

QCoro::Task<bool> PaymentFlowState::acceptUnconfirmed(double amount, const std::string& kind) {
    std::optional<bool> force;
    std::optional<std::string> permission = std::string(kAcceptPermission);
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    const std::string staff = s_.pref.get(key::STAFF_ID);
    if (!may) {
        Log::info(kArea, QStringLiteral("unconfirmed card payment of %1 for a free payment not accepted: refused at the PIN gate")
                             .arg(qs(amountText(amount))));
        co_return false;
    }
    Log::info(kArea, QStringLiteral("unconfirmed card payment of a free payment accepted by staff %1: %2 (%3)")
                         .arg(qs(staff), qs(amountText(amount)), qs(kind)));
    co_return true;
}

}  // namespace vorn
