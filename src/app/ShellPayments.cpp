/*
 * Carries out what the payment code asks of the terminal: sounds, the customer display and the
 * back office's Razorpay calls. Sounds need alerts set through setAlerts and are skipped until
 * then. The Razorpay calls look up the sync controller each time and pass its reply on unchanged.
 */
#include "app/ShellPayments.h"

#include "app/AlertNotification.h"
#include "base/Pref.h"
#include "order/OrderSettings.h"
#include "core/Log.h"
#include "shared/CustomerDisplaySender.h"
#include "sync/SyncController.h"

namespace vorn {

void ShellPaymentFeedback::successSound() {
    if (alerts_) AlertNotification::successAlertIfWanted(*alerts_, pref_);
}

void ShellPaymentFeedback::declinedSound() {
    // The alerts pointer is tested first, as it stays null until set; the preference then decides
    // whether a decline is heard.
    if (alerts_ && pref_.get(key::ALERT_ON_DECLINED_PAYMENTS)) alerts_->errorAlert();
}

void ShellPaymentFeedback::customerDisplay(const std::string& message, const std::string& title, const std::string& type) {
    display_.sendPaymentDetailsToCustomerDisplay(message, title, type);
}

void ShellPaymentFeedback::clearCustomerDisplay() { display_.clearCustomerDisplay(); }

void ShellPaymentFeedback::customerCart(const Json& orders, const DisplayTotals& totals) {
    // The display preference is checked here for the cart only; payment messages and clearing are
    // passed on without it.
    if (pref_.get(key::CUSTOMER_DISPLAY)) display_.fireCustomerDisplay(orders, totals);
}

QCoro::Task<std::optional<Json>> ShellRazorpayOrders::razorpayInit(int64_t amountCents, std::string reference,
                                                                   std::string connectedAccount) {
    SyncController* sync = sync_ ? sync_() : nullptr;
    // No controller yet gives an empty answer, as checkPayment does too.
    if (!sync) co_return std::nullopt;
    std::optional<Json> reply = co_await sync->razorpayInit(amountCents, std::move(reference), std::move(connectedAccount));
    co_return reply;
}

QCoro::Task<std::optional<Json>> ShellRazorpayOrders::checkPayment(std::string orderId) {
    SyncController* sync = sync_ ? sync_() : nullptr;
    if (!sync) co_return std::nullopt;
    std::optional<Json> reply = co_await sync->checkPayment(std::move(orderId));
    co_return reply;
}

}  // namespace vorn
