#pragma once
#include <QByteArray>
#include <optional>
#include <string>

#include "core/Result.h"
#include "printing/EscPosBuilder.h"
#include "sales/PaymentRecordObject.h"
#include "sales/VoucherMessages.h"
#include "venue/PrinterObject.h"

namespace vorn {

class Clock;
class PrintRecords;
class ReceiptFrame;

// The receipt printer's small jobs beside the bill: the gift voucher, the receipt of a payment on a
// customer's account, a message under the receipt header, and the plain text jobs (a card terminal's
// receipt, a message to the kitchen). Each is built from scratch on 80 mm paper; sizes follow the printer's
// `font` ("7" double, anything else single) and rules the setting "HR_LENGTH". Every text goes through the
// printer text rules, so a name or message holding control bytes cannot slip a command into the job.
class SmallPrints {
public:
    SmallPrints(const ReceiptFrame& frame, const PrintRecords& records, const Clock& clock)
        : frame_(frame), records_(records), clock_(clock) {}

    // The voucher with its code as a UPC-A barcode. A code the barcode cannot carry (not 11 or 12 digits,
    // or 12 whose last is not their check digit) fails the job: a voucher without a scannable code is not
    // printed. `terms`: the account's voucher terms, printed under the barcode.
    Result<QByteArray> voucher(const PrinterObject& printer, const Voucher& v, const std::optional<std::string>& terms) const;
    // The receipt of a payment on a customer's account; `creditBalance` is the balance after it, `note`
    // (when not empty) says under the payment what of it went elsewhere than meant.
    QByteArray accountPayment(const PrinterObject& printer, const PaymentRecordObject& r, double creditBalance,
                              const std::string& note = {}) const;
    // The printer's header, a rule and the text; no feed and no cut (the next job follows on).
    QByteArray headerMessage(const PrinterObject& printer, const std::string& text) const;
    // Reset, font A, the text as its own lines (never as Chinese text), five empty lines and the cut.
    static QByteArray plainTextJob(const std::string& text);

    // A double as the system prints plain numbers: whole values with ".0" (30.0), others in their shortest form.
    static std::string plainNumber(double v);

private:
    struct Sizes {
        PosStyle printer;  // the printer's `font` size
        PosStyle header;   // centred, bold, printer size
    };
    Sizes sizes(const PrinterObject& printer) const;
    int ruleLength() const;

    const ReceiptFrame& frame_;
    const PrintRecords& records_;
    const Clock& clock_;
};

}  // namespace vorn
