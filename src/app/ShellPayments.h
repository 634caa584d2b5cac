#pragma once
#include <memory>

#include "payments/PaymentPorts.h"
#include "payments/PaymentPrinting.h"
#include "payments/PaymentServices.h"

namespace vorn {

class AlertNotification;
class CustomerDisplaySender;
class Pref;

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

private:
    Pref& pref_;
    CustomerDisplaySender& display_;
    AlertNotification* alerts_ = nullptr;
};

}  // namespace vorn
