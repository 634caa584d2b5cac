#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "printing/BillAmounts.h"
#include "printing/EscPosBuilder.h"
#include "sales/TicketsObject.h"
#include "venue/PrinterObject.h"

namespace vorn {

class Clock;
class PrintRecords;
class RasterCache;
class ReceiptFrame;

// The customer bill for one receipt printer: the venue's head, the ticket's identity, every line with its
// price, modifiers, note and discount, combo headings with the combo's price, the totals, the payments
// taken, what is still owed, the note, the footer and the barcode. Reads the records the head names and the
// ticket's payment records; writes nothing. A printer `font` that is no whole number, or "meta_data" that
// is no JSON, fails the build; a record that is not found leaves its line out.
class BillReceipt {
public:
    BillReceipt(const ReceiptFrame& frame, const PrintRecords& records, RasterCache& rasters, const Clock& clock)
        : frame_(frame), records_(records), rasters_(rasters), clock_(clock) {}

    // `lines` as the data service rebuilds them, voided ones included; each combo line's combined price
    // is written into them.
    Result<QByteArray> getBillReceipt(const PrinterObject& printer, const TicketsObject& ticket, std::vector<OrderModel>& lines,
                                      const BillAmounts& amounts) const;
    // The same for a copy of the lines, as the print service's bill hook takes them.
    Result<QByteArray> build(const PrinterObject& printer, const TicketsObject& ticket, const std::vector<OrderModel>& lines,
                             const BillAmounts& amounts) const;

    // One totals row: the label (5 twelfths), ":" (4, right) and the value (3, right), in `size`.
    static void generateKeyValue(EscPosBuilder& b, const QString& label, const QString& value, const PosStyle& size);

    // Each combo line's combined price: the sum over the lines of its combo and batch of unit price times
    // count less the line discount (modifiers and notes left out).
    static void comboPrices(std::vector<OrderModel>& lines);

private:
    const ReceiptFrame& frame_;
    const PrintRecords& records_;
    RasterCache& rasters_;
    const Clock& clock_;
};

}  // namespace vorn
