#pragma once
#include <QString>
#include <functional>

#include "order/OrderRoutes.h"
#include "payments/PaymentRoutes.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class Navigator;
class OrderListBackOffice;
class PinGate;
class Pref;
class PrintController;
class RefundPort;

// The program-long parts behind the order lists, made by the program.
struct OrderListContext {
    DatabaseController& data;
    PrintController& printer;
    OrderListBackOffice& office;
    RefundPort& refunds;
};

// Everything the order lists' pages are built from. The window registers the pages before the program
// runs, so the program's part is looked up when a page is made (none: the program has not started).
struct OrderListServices {
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    Pref& pref;
    const Clock& clock;
    std::function<OrderListContext*()> context;
    QString orderRoute = routes::kOrder;
    QString paymentRoute = routes::kPayment;
    QString unconfirmedRefundsRoute = routes::kUnconfirmedRefunds;
};

}  // namespace vorn
