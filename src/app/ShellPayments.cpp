#include "app/ShellPayments.h"

#include "app/AlertNotification.h"
#include "base/Pref.h"
#include "base/PrefKeys.h"
#include "core/Log.h"

namespace vorn {

void ShellPaymentFeedback::successSound() {
    if (alerts_) AlertNotification::successAlertIfWanted(*alerts_, pref_);
}

void ShellPaymentFeedback::declinedSound() {
    if (alerts_ && pref_.get(key::ALERT_ON_DECLINED_PAYMENTS, false)) alerts_->errorAlert();
}

void ShellPaymentFeedback::customerDisplay(const std::string& message, const std::string& title, const std::string& type) {
    Log::debug(QStringLiteral("payments"),
               QString::fromStdString("customer display (none paired here): " + title + " / " + message + " / " + type));
}

void ShellPaymentFeedback::clearCustomerDisplay() {}

}  // namespace vorn
