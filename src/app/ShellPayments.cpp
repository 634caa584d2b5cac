#include "app/ShellPayments.h"

#include "app/AlertNotification.h"
#include "base/Pref.h"
#include "order/OrderSettings.h"
#include "core/Log.h"
#include "printing/PrintController.h"

namespace vorn {

QCoro::Task<void> ShellBillPrinting::printBill(TicketsObject ticket) { co_await printer_.printToPrinter(std::move(ticket)); }

QCoro::Task<void> ShellBillPrinting::printToKitchen(std::string ticketId) {
    co_await printer_.printToKitchen(std::move(ticketId), false);
}

QCoro::Task<void> ShellBillPrinting::openDrawer(bool log) { co_await printer_.openDrawer(log); }

QCoro::Task<RouteResult> ShellBillPrinting::paymentDone(PaymentDoneAlert alert) {
    PaymentAlert a;
    a.title = alert.title;
    a.content = alert.content;
    a.cashOut = alert.cashOut;
    a.ticket = alert.ticket;
    a.click = alert.printReceipt;
    RouteResult r = co_await printer_.printAlert(std::move(a));
    co_return r;
}

void ShellPaymentFeedback::successSound() {
    if (alerts_) AlertNotification::successAlertIfWanted(*alerts_, pref_);
}

void ShellPaymentFeedback::declinedSound() {
    if (alerts_ && pref_.get(key::ALERT_ON_DECLINED_PAYMENTS)) alerts_->errorAlert();
}

void ShellPaymentFeedback::customerDisplay(const std::string& message, const std::string& title, const std::string& type) {
    Log::debug(QStringLiteral("payments"), QString::fromStdString("customer display (none paired here): " + title + " / " +
                                                                  message + " / " + type));
}

void ShellPaymentFeedback::clearCustomerDisplay() {}

}  // namespace vorn
