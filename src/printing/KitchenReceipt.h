#pragma once
#include <QByteArray>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "sales/TicketsObject.h"
#include "venue/PrinterObject.h"

namespace vorn {

class Clock;
class Pref;
class PrintRecords;
class ReceiptFrame;

// The three kitchen layouts a printer can get.
enum class KitchenLayout {
    Plain,    // the kitchen ticket: head, the lines (by category when asked), no prices
    Bill,     // the kitchen ticket with prices, totals and payments
    Grouped,  // one item ticket per line, each with the whole head and its own cut
};

// Builds kitchen jobs as ESC/POS bytes from a ticket and the lines routed to one printer. Reads the records
// the head names (table, customer, staff, combos, payments) and the settings at the point of use; writes
// nothing. A size code outside "1" to "8" that the job uses, or printer meta data that is no JSON, fails
// the build; a missing record leaves its text empty and the job goes on.
class KitchenReceipt {
public:
    KitchenReceipt(const ReceiptFrame& frame, const PrintRecords& records, const Clock& clock)
        : frame_(frame), records_(records), clock_(clock) {}

    Result<QByteArray> build(KitchenLayout layout, const PrinterObject& printer, const TicketsObject& ticket,
                             const std::vector<OrderModel>& lines, bool reprintKot) const;

    Result<QByteArray> getKitchenReceipt(const PrinterObject& printer, const TicketsObject& ticket, const std::vector<OrderModel>& lines,
                                         bool reprintKot) const;
    Result<QByteArray> getKitchenBillReceipt(const PrinterObject& printer, const TicketsObject& ticket,
                                             const std::vector<OrderModel>& lines, bool reprintKot) const;
    Result<QByteArray> groupedReceipt(const PrinterObject& printer, const TicketsObject& ticket, const std::vector<OrderModel>& lines,
                                      bool reprintKot) const;

    // Whether voided lines print: with "PRINT_VOID_ORDER" on, and always on the reprint of a voided ticket,
    // which is the kitchen's void ticket (left empty, it would only tell the kitchen to make it again).
    static bool showsVoidedLines(const Pref& pref, const TicketsObject& ticket, bool reprintKot);

    // The lines by their product's category id (0 for none), keys and lines in first-appearance order.
    static std::vector<std::pair<int64_t, std::vector<OrderModel>>> groupByCategory(const std::vector<OrderModel>& lines);

private:
    const ReceiptFrame& frame_;
    const PrintRecords& records_;
    const Clock& clock_;
};

}  // namespace vorn
