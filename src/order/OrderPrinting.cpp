/*
 * Turns the order session's print requests into calls of the print service. The results of the
 * kitchen run and of the alert are dropped, so the session learns that they ended but not how.
 */
#include "order/OrderPrinting.h"

#include "printing/PrintController.h"

namespace vorn {

QCoro::Task<void> OrderPrinting::printToKitchen(std::string ticketId, bool reprint, bool voided) {
    std::optional<std::string> id = std::move(ticketId);
    KitchenPrintOptions options;
    // A voided ticket takes the reprint path even when reprint is false.
    options.reprintKot = reprint || voided;
    KitchenRun run = co_await printer_.printToKitchen(std::move(id), std::move(options));
    (void)run;
}

void OrderPrinting::printToPrinter(TicketsObject ticket) { printer_.printToPrinter(std::move(ticket)); }

QCoro::Task<void> OrderPrinting::openDrawer(bool log) { co_await printer_.openDrawer(log); }

QCoro::Task<void> OrderPrinting::printAlert(std::string content, std::string title, std::optional<TicketsObject> ticket) {
    PaymentAlert alert;
    alert.content = std::move(content);
    alert.title = std::move(title);
    alert.ticket = ticket;
    if (ticket) {
        PrintController* printer = &printer_;
        // The handler gets its own ticket copy and the service's address, so it does not depend on
        // this adapter.
        TicketsObject t = *ticket;
        alert.click = [printer, t]() -> QCoro::Task<void> { co_await printer->printToPrinter(t); };
    }
    RouteResult r = co_await printer_.printAlert(std::move(alert));
    (void)r;
}

}  // namespace vorn
