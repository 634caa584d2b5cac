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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "payments/PaymentPorts.h"
#include "payments/PaymentServices.h"
#include "payments/TenderScreen.h"
#include "sales/PaymentTypeObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

class DatabaseController;
class PinController;
class RazorpayController;
class VoucherController;

struct PaymentResponse {
    std::string paymentType;  // as chosen: "Cash", "EFTPOS", "CRYPTO", "Razorpay" or a payment type's name
    std::optional<std::string> customerId;
    double amount = 0;
    std::optional<std::string> paymentId;  // the sale's payment record, stored already with a card payment
    Json toJson() const;
    static std::optional<PaymentResponse> fromJson(const Json& j);
};

class PaymentFlowState : public TenderScreen, public std::enable_shared_from_this<PaymentFlowState> {
    Q_OBJECT
public:
    struct Services : PaymentScreenServices {
        PinController* payItNow = nullptr;       // none: "CRYPTO" is not taken on this terminal
        RazorpayController* razorpay = nullptr;  // none: "Razorpay" is not taken on this terminal
        // Books a card payment's voucher sale before its recovery record is done with; none: no card.
        VoucherController* vouchers = nullptr;
    };
    static constexpr const char* kAcceptPermission = TenderStep::kAcceptPermission;

    // `routeId`: the route closed with the answer (0: none, as in tests).
    static std::shared_ptr<PaymentFlowState> create(Services s, std::optional<std::string> customerId, int routeId = 0);

    void loadData();
    void dispose() { shown_ = false; }
    bool shown() const { return shown_; }

    bool isLoading() const { return isLoading_; }
    const std::optional<CustomerObject>& customer() const { return customer_; }
    std::string customerLabel() const { return customer_ ? customer_->name : std::string("Customer"); }
    // The typed amount as money is shown: the sign and two decimals ("$25.50"; "$0.00" while it reads as none).
    std::string tenderedText() const;
    // The answer once a tender went through.
    const std::optional<PaymentResponse>& response() const { return response_; }

    QCoro::Task<void> selectCustomer();
    QCoro::Task<void> openDrawer();  // after the "Open Drawer" PIN gate
    // The back key: the display's cart is cleared and the screen closes with no answer. False while a
    // tender runs.
    bool back();

    QCoro::Task<void> paymentUpdate(std::string type) override;

private:
    PaymentFlowState(Services s, std::optional<std::string> customerId, int routeId);
    std::shared_ptr<TenderScreen> hold() override { return shared_from_this(); }
    QCoro::Task<bool> tender(std::string type, std::string paymentId);
    void close(std::optional<PaymentResponse> response);

    Services s_;
    std::optional<std::string> customerId_;
    int routeId_ = 0;
    bool shown_ = true;
    bool isLoading_ = true;
    std::optional<CustomerObject> customer_;
    std::optional<PaymentResponse> response_;
    bool recordStored_ = false;  // the running tender stored the sale's payment record
};

}  // namespace vorn
