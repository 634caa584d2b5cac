#pragma once
#include <vector>

#include "data/OrderModel.h"
#include "sales/TicketsObject.h"

namespace vorn {

class Pref;

// The amounts a customer bill shows besides its lines.
struct BillAmounts {
    double total = 0;          // subtotal less the discount, plus gratuity and surcharge (percentages)
    double tax = 0;            // the tax contained in the discounted subtotal
    double itemDiscounts = 0;  // line discounts of lines outside combos

    // "VARIABLE_TAX" takes the rate from "TAX_PERCENT" (default "15"); otherwise the tax is 3/23 of the
    // discounted subtotal, rounded to cents (15 per cent contained in the price).
    static BillAmounts of(const Pref& pref, const TicketsObject& ticket, const std::vector<OrderModel>& lines);
    // The tax contained in a tax-inclusive amount, unrounded: the rate "TAX_PERCENT" under "VARIABLE_TAX",
    // otherwise three twenty-thirds. A rate that is no number is logged and the fixed rate taken.
    static double taxIn(const Pref& pref, double amount);
};

}  // namespace vorn
