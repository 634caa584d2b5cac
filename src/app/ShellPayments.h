#pragma once
#include <functional>
#include <memory>

#include "payments/PaymentPorts.h"
#include "payments/PaymentPrinting.h"
#include "payments/PaymentServices.h"
#include "payments/RazorpayController.h"

namespace vorn {

class AlertNotification;
class CustomerDisplaySender;
class Pref;
class SyncController;

// The payment sounds through the terminal's alert sounds (none until they are set); the tender results go
// to the paired customer display.
class ShellPaymentFeedback : public PaymentFeedback {
public:
    ShellPaymentFeedback(Pref& pref, CustomerDisplaySender& display) : pref_(pref), display_(display) {}
    void setAlerts(AlertNotification* alerts) { alerts_ = alerts; }
    void successSound() override;
    void declinedSound() override;
    void customerDisplay(const std::string& message, const std::string& title, const std::string& type) override;
    void clearCustomerDisplay() override;
    void customerCart(const Json& orders, const DisplayTotals& totals) override;

private:
    Pref& pref_;
    CustomerDisplaySender& display_;
    AlertNotification* alerts_ = nullptr;
};

// The back office's Razorpay calls through the cloud sync, once it is up (no answer before).
class ShellRazorpayOrders : public RazorpayOrders {
public:
    explicit ShellRazorpayOrders(std::function<SyncController*()> sync) : sync_(std::move(sync)) {}
    QCoro::Task<std::optional<Json>> razorpayInit(int64_t amountCents, std::string reference, std::string connectedAccount) override;
    QCoro::Task<std::optional<Json>> checkPayment(std::string orderId) override;

private:
    std::function<SyncController*()> sync_;
};

}  // namespace vorn
