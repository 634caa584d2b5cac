#pragma once
#include <cstdint>
#include <vector>

#include "core/TicketMoney.h"
#include "data/OrderModel.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"

namespace vorn {

class Pref;

// The figures a bill prints, from the ticket's money model: its stored subtotal and percentages, the tax
// by the venue's rule, and the live lines' own discounts. Its rows add up: the lines before their own
// discounts, less those discounts, less the ticket's discount, plus gratuity and surcharge, is the total;
// the total and the cash rounding are what the payments took. A voided line counts for nothing.
struct BillAmounts {
    TicketMoney money;              // paid 0: the payments are counted by `paidBy`
    int64_t itemDiscountCents = 0;  // the live lines' own discounts (combo lines too), each rounded once

    double total() const { return fromCents(money.totalCents); }
    double tax() const { return fromCents(money.taxCents); }
    // The "Subtotal" row: the live lines before their own discounts.
    int64_t subtotalRowCents() const { return money.subtotalCents + itemDiscountCents; }

    static BillAmounts of(const Pref& pref, const TicketsObject& ticket, const std::vector<OrderModel>& lines);
    // The model with the ticket's payment records counted: cash among them settles a due the cash rounding
    // leaves at nothing, and the rounding is a row of its own.
    TicketMoney paidBy(const std::vector<PaymentRecordObject>& records) const;
    // The tax contained in a tax-inclusive amount, by the venue's rule, in whole cents.
    static double taxIn(const Pref& pref, double amount);
};

}  // namespace vorn
