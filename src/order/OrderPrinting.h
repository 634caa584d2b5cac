/*
 * Adapts the print service to the port through which the order session prints. It holds a
 * reference to the service, which therefore has to outlive it, and keeps nothing between calls.
 */
#pragma once
#include "order/OrderPorts.h"

namespace vorn {

class PrintController;

// The order session's print port over the print service.
class OrderPrinting : public OrderPrintPort {
public:
    explicit OrderPrinting(PrintController& printer) : printer_(printer) {}
    QCoro::Task<void> printToKitchen(std::string ticketId, bool reprint, bool voided) override;
    void printToPrinter(TicketsObject ticket) override;
    QCoro::Task<void> openDrawer(bool log) override;
    QCoro::Task<void> printAlert(std::string content, std::string title, std::optional<TicketsObject> ticket) override;

private:
    PrintController& printer_;
};

}  // namespace vorn
