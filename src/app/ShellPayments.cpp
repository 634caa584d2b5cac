#include "app/ShellPayments.h"

#include "app/AlertNotification.h"
#include "base/Pref.h"
#include "order/OrderSettings.h"
#include "core/Log.h"
#include "shared/CustomerDisplaySender.h"

namespace vorn {

void ShellPaymentFeedback::successSound() {
    if (alerts_) AlertNotification::successAlertIfWanted(*alerts_, pref_);
}

void ShellPaymentFeedback::declinedSound() {
    if (alerts_ && pref_.get(key::ALERT_ON_DECLINED_PAYMENTS)) alerts_->errorAlert();
}

void ShellPaymentFeedback::customerDisplay(const std::string& message, const std::string& title, const std::string& type) {
    display_.sendPaymentDetailsToCustomerDisplay(message, title, type);
}

void ShellPaymentFeedback::clearCustomerDisplay() { display_.clearCustomerDisplay(); }

}  // namespace vorn
