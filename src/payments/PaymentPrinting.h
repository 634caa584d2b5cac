#pragma once
#include "payments/PaymentPorts.h"

namespace vorn {

class PrintController;

// The payment screen's print side over the print service.
class PaymentPrinting : public BillPrinting {
public:
    explicit PaymentPrinting(PrintController& printer) : printer_(printer) {}
    QCoro::Task<void> printBill(TicketsObject ticket) override;
    QCoro::Task<void> printToKitchen(std::string ticketId) override;
    QCoro::Task<void> openDrawer(bool log) override;
    QCoro::Task<RouteResult> paymentDone(PaymentDoneAlert alert) override;

private:
    PrintController& printer_;
};

}  // namespace vorn
