#pragma once
#include <QString>
#include <functional>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "payments/PaymentPorts.h"
#include "terminals/PaymentTerminal.h"
#include "customers/CustomerRoutes.h"
#include "order/OrderRoutes.h"
#include "tables/TableRoutes.h"

namespace vorn {

class DatabaseController;
class OperationsController;
class PinController;
class PinGate;
class RazorpayController;
class TimerSource;
class VoucherController;

// The program-wide services of the payment screens, up once the data service is open.
struct PaymentProgram {
    DatabaseController& data;
    PaymentTerminal& terminals;
    BillPrinting& printing;
    PaymentFeedback& feedback;
    VoucherController* vouchers = nullptr;  // the vouchers' owner, once the customer services are up
    // The web payments ("CRYPTO", "Razorpay") and the timers of their waits; none: not taken here.
    PinController* payItNow = nullptr;
    RazorpayController* razorpay = nullptr;
    TimerSource* timers = nullptr;
    OperationsController* operations = nullptr;  // the refunds, and the card refunds left unconfirmed
};

// The route names the payment screen leaves for, as their areas declare them.
struct PaymentRoutes {
    QString table = routes::kTable;
    QString order = routes::kOrder;  // args as the order screen takes them
    QString retailOrder = routes::kRetailOrder;
    QString paymentSettings;  // none: the missing terminal settings are only reported
    QString drawerSettings;   // none: a drawer without an address is only reported
    // The customer picker: args {"picker": true, "customerId": text or null}; answers a customer's JSON
    // form, -1 to remove the customer, or nothing.
    QString addCustomer = routes::kAddCustomer;
    // The voucher-code dialog: answers the code (text) or nothing.
    QString voucherCode = routes::kVoucherCode;
};

// What the payment pages are made with: the shell's services, the program's once they are up (nothing
// before, or on a terminal whose data service did not open), and the routes.
struct PaymentServices {
    Pref& pref;
    const Clock& clock;
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    std::function<PaymentProgram*()> program;
    PaymentRoutes routes;
};

}  // namespace vorn
