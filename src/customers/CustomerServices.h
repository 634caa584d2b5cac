#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/Result.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "sales/VoucherMessages.h"

namespace vorn {

class Clock;
class CustomerOffice;
class DatabaseController;
class Dialogs;
class Navigator;
class PaymentTerminal;
class PinGate;
class PlaceSearch;
class Pref;
class VoucherController;

// What the customer screens print, on the first receipt printer.
class CustomerPrinting {
public:
    virtual ~CustomerPrinting() = default;
    virtual QCoro::Task<void> printTicket(TicketsObject ticket) = 0;
    // The receipt of one payment record with the customer's balance after it, and a note printed under
    // the payment when some of it did not go where it was meant to (empty: none).
    virtual void printSingle(const PaymentRecordObject& record, double creditBalance, const std::string& note) = 0;
    virtual void printVoucher(const Voucher& voucher) = 0;
    // Built bytes to the receipt printer; false when the venue has none (nothing printed).
    virtual QCoro::Task<bool> printReceiptBytes(QByteArray bytes) = 0;
};

// The program-long services the customer screens stand on.
struct CustomerServices {
    Pref& pref;
    const Clock& clock;
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    DatabaseController& data;
    CustomerOffice& office;
    PlaceSearch& places;
    PaymentTerminal& cards;
    CustomerPrinting& printing;
    VoucherController& vouchers;
    // Every waiting record up now (customers and tickets among them); false when nothing went.
    std::function<QCoro::Task<bool>()> upload;
    // The one-time download of the pay-later and unpaid tickets; true when it was stored.
    std::function<QCoro::Task<bool>()> laterDownload;
    // The account's master account ("MASTER_ID": "NOT_A_CHILD", "0" before it was fetched, or an id).
    std::function<std::string()> masterId;
    // The card terminal is switched on ("EFTPOSENABLE").
    std::function<bool()> cardTerminalEnabled;
    // Routes of other areas (empty: not offered).
    QString paymentRoute;  // args {"ticketId", "split": false}
    QString orderRoute;    // args as the order screen takes them
};

}  // namespace vorn
