#pragma once
#include <QByteArray>
#include <string>
#include <vector>

#include "core/Result.h"
#include "sales/PaymentRecordObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

class Clock;
class Pref;
struct PrinterObject;

// The shortest text that reads back as the same double, always with a decimal point (15 -> "15.0").
std::string plainDecimal(double v);

// One customer's statement: every payment record of the account, newest first, with its credit and
// debit column and what it was.
class CustomerStatement {
public:
    CustomerStatement(CustomerObject customer, std::vector<PaymentRecordObject> records, double amountToPay);

    const CustomerObject& customer() const { return customer_; }
    const std::vector<PaymentRecordObject>& rows() const { return rows_; }
    double amountToPay() const { return amountToPay_; }

    static std::string getType(const PaymentRecordObject& r);
    static std::string creditAmount(const PaymentRecordObject& r);
    static std::string debitAmount(const PaymentRecordObject& r);
    static bool onAccount(const PaymentRecordObject& r) { return getType(r) == "Payment Received on Account"; }
    // The sum of the records that name a ticket.
    double getTotalPaid() const;

    // The printed statement for 80 mm paper, for today (the clock's day).
    Result<QByteArray> printBytes(const PrinterObject& printer, const Pref& pref, const Clock& clock) const;

private:
    CustomerObject customer_;
    std::vector<PaymentRecordObject> rows_;
    double amountToPay_ = 0;
};

}  // namespace vorn
