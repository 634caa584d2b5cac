#pragma once
// The payment of a free amount that belongs to no ticket (a voucher sale): cash, the card terminal, the
// venue's other payment types, Pay It Now and Razorpay, four quick cash amounts, a customer picker and the
// drawer key. It books nothing itself: the caller learns the tender type, the customer and the amount.
//
//   auto st = PaymentFlowState::create(services, customerId, routeId);
//   st->loadData();
//   st->quickCash("50");    // closes the route with {"paymentType": "Cash", "customerId": …, "amount": 50.0}
//
// One tender runs at a time: a second one asked for meanwhile is ignored. Nothing is answered as paid
// unless the payment's own answer said so.
#include <QObject>
#include <QCoroTask>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "payments/PaymentPorts.h"
#include "payments/PaymentServices.h"
#include "sales/PaymentTypeObject.h"
#include "shared/PaymentKeypad.h"
#include "terminals/PaymentTerminal.h"
#include "venue/CustomerObject.h"

namespace vorn {

class DatabaseController;
class PinController;
class PinGate;
class RazorpayController;

struct PaymentResponse {
    std::string paymentType;  // as chosen: "Cash", "EFTPOS", "CRYPTO", "Razorpay" or a payment type's name
    std::optional<std::string> customerId;
    double amount = 0;
    Json toJson() const;
    static std::optional<PaymentResponse> fromJson(const Json& j);
};

class PaymentFlowState : public QObject, public std::enable_shared_from_this<PaymentFlowState> {
    Q_OBJECT
public:
    struct Services {
        Pref& pref;
        const Clock& clock;
        Navigator& nav;
        Dialogs& dialogs;
        PinGate& gate;
        DatabaseController& data;
        PaymentTerminal& terminals;
        BillPrinting& printing;
        PaymentFeedback& feedback;
        PaymentRoutes routes;
        PinController* payItNow = nullptr;       // none: "CRYPTO" is not taken on this terminal
        RazorpayController* razorpay = nullptr;  // none: "Razorpay" is not taken on this terminal
    };
    static constexpr const char* kAcceptPermission = "Accept Card Payment";

    // `routeId`: the route closed with the answer (0: none, as in tests).
    static std::shared_ptr<PaymentFlowState> create(Services s, std::optional<std::string> customerId, int routeId = 0);

    void loadData();
    void dispose() { shown_ = false; }
    bool shown() const { return shown_; }

    bool isLoading() const { return isLoading_; }
    bool showKeypad() const { return showKeypad_; }
    bool keypadStarted() const { return entry_.started; }
    bool tendering() const { return tendering_; }
    const std::string& paymentType() const { return paymentType_; }
    const std::string& payAmount() const { return entry_.pay; }
    const std::vector<PaymentTypeObject>& paymentTypes() const { return paymentTypes_; }
    const std::optional<CustomerObject>& customer() const { return customer_; }
    std::string customerLabel() const { return customer_ ? customer_->name : std::string("Customer"); }
    std::string currency() const;
    // The typed amount as money is shown: the sign and two decimals ("$25.50"; "$0.00" while it reads as none).
    std::string tenderedText() const;
    // The answer once a tender went through.
    const std::optional<PaymentResponse>& response() const { return response_; }

    void chooseCash() { choose("Cash"); }
    void chooseEftpos() { choose("EFTPOS"); }
    void chooseOther(const std::string& name) { choose(name); }
    void closeKeypad();
    void setQuickAmount(const std::string& amount);
    QCoro::Task<void> quickCash(std::string amount);
    QCoro::Task<void> keypadOk();
    void incrementPay(const std::string& key);
    void clear();
    void clearOneStep();
    QCoro::Task<void> selectCustomer();
    QCoro::Task<void> openDrawer();  // after the "Open Drawer" PIN gate
    // The back key: the display's cart is cleared and the screen closes with no answer. False while a
    // tender runs.
    bool back();

    QCoro::Task<void> paymentUpdate(std::string type);

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    PaymentFlowState(Services s, std::optional<std::string> customerId, int routeId);
    void choose(const std::string& type);
    QCoro::Task<bool> tender(std::string type, std::string reference);
    QCoro::Task<bool> cardPayment(double amount, TerminalKind kind, std::string reference);
    QCoro::Task<bool> acceptUnconfirmed(double amount, const std::string& kind);
    QCoro::Task<void> error(std::string text);
    void markRecoveryComplete();
    void close(std::optional<PaymentResponse> response);
    void redraw() { Q_EMIT changed(); }

    Services s_;
    std::optional<std::string> customerId_;
    int routeId_ = 0;
    bool shown_ = true;
    bool isLoading_ = true;
    bool showKeypad_ = false;
    bool tendering_ = false;
    std::string paymentType_;
    PayEntry entry_;
    std::vector<PaymentTypeObject> paymentTypes_;
    std::optional<CustomerObject> customer_;
    std::optional<PaymentResponse> response_;
};

}  // namespace vorn
