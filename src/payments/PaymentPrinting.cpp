/*
 * Passes the payment screen's print calls on to the print service one for one, waits for each, and
 * copies the post-payment alert field by field into the service's own type.
 */
#include "payments/PaymentPrinting.h"

#include "printing/PrintController.h"

namespace vorn {

QCoro::Task<void> PaymentPrinting::printBill(TicketsObject ticket) { co_await printer_.printToPrinter(std::move(ticket)); }

// The second argument is fixed here; the screen has no way to choose it.
QCoro::Task<void> PaymentPrinting::printToKitchen(std::string ticketId) { co_await printer_.printToKitchen(std::move(ticketId), false); }

QCoro::Task<void> PaymentPrinting::openDrawer(bool log) { co_await printer_.openDrawer(log); }

QCoro::Task<RouteResult> PaymentPrinting::paymentDone(PaymentDoneAlert alert) {
    PaymentAlert a;
    a.title = alert.title;
    a.content = alert.content;
    a.cashOut = alert.cashOut;
    a.ticket = alert.ticket;
    a.click = alert.printReceipt;
    RouteResult r = co_await printer_.printAlert(std::move(a));
    co_return r;
}

}  // namespace vorn
