#pragma once
#include <memory>

#include "payments/PaymentPorts.h"
#include "payments/PaymentPrinting.h"
#include "payments/PaymentServices.h"

namespace vorn {

class AlertNotification;
class Pref;

// The payment sounds through the terminal's alert sounds (none until they are set). The customer display
// has no sender on this terminal yet: its messages are noted in the debug log.
class ShellPaymentFeedback : public PaymentFeedback {
public:
    explicit ShellPaymentFeedback(Pref& pref) : pref_(pref) {}
    void setAlerts(AlertNotification* alerts) { alerts_ = alerts; }
    void successSound() override;
    void declinedSound() override;
    void customerDisplay(const std::string& message, const std::string& title, const std::string& type) override;
    void clearCustomerDisplay() override;

private:
    Pref& pref_;
    AlertNotification* alerts_ = nullptr;
};

}  // namespace vorn
