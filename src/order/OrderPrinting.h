#pragma once
#include "order/OrderPorts.h"

namespace vorn {

class Pref;
class PrintController;

// The order session's print port over the print service.
class OrderPrinting : public OrderPrintPort {
public:
    OrderPrinting(PrintController& printer, Pref& pref) : printer_(printer), pref_(pref) {}
    QCoro::Task<void> printToKitchen(std::string ticketId, bool reprint, bool voided) override;
    void printToPrinter(TicketsObject ticket) override;
    QCoro::Task<void> openDrawer(bool log) override;
    QCoro::Task<void> printAlert(std::string content, std::string title, std::optional<TicketsObject> ticket) override;
    void printSmartPosReceipt() override;

private:
    PrintController& printer_;
    Pref& pref_;
};

}  // namespace vorn
