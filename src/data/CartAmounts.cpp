/*
 * Copies the priced parts of cart lines into AmountLine and leaves all arithmetic to linesTotal
 * and voidedTotal.
 */
#include "data/CartAmounts.h"

namespace vorn {

// A voided line is copied with its mark, not dropped, so both totals can start from the same list.
// The modifiers keep their order, each with price and quantity.
AmountLine amountLineOf(const OrderModel& line) {
    AmountLine a;
    a.productName = line.menu.name;
    a.count = line.count;
    a.voidItem = line.voidItem;
    a.notePrice = line.notePrice;
    a.rateOfDiscount = line.rateOfDiscount;
    a.tempRate = line.tempRate;
    a.modifiers.reserve(line.modifiers.size());
    for (const auto& m : line.modifiers) a.modifiers.push_back(ModifierAmount{m.price, m.quantity});
    return a;
}

std::vector<AmountLine> amountLinesOf(const std::vector<OrderModel>& lines) {
    std::vector<AmountLine> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.push_back(amountLineOf(l));
    return out;
}

double cartTotal(const std::vector<OrderModel>& lines) { return linesTotal(amountLinesOf(lines)); }

double cartVoidTotal(const std::vector<OrderModel>& lines) { return voidedTotal(amountLinesOf(lines)); }

}  // namespace vorn
