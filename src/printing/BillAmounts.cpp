/*
 * Works a ticket out in whole cents: `of` fixes the totals with nothing paid yet, and `paidBy`
 * counts payments on a copy of that model, so the stored figures stay unpaid.
 */
#include "printing/BillAmounts.h"

#include "core/Money.h"
#include "data/TicketTax.h"

namespace vorn {

BillAmounts BillAmounts::of(const Pref& pref, const TicketsObject& t, const std::vector<OrderModel>& lines) {
    BillAmounts a;
    a.money = TicketMoney::ofSubtotal(toCents(t.subtotal), {t.surcharge, t.discount, t.gratuity}, 0, taxRuleOf(pref));
    for (const auto& l : lines) {
        const double rate = l.rateOfDiscount.value_or(0);
        if (l.voidItem == 1 || rate <= 0) continue;
        // Rounded line by line, not on the sum: 2 at 9.99 with 10 percent off is 1.998, which adds
        // 200 cents.
        a.itemDiscountCents += toCents(l.tempRate * l.count * rate / 100);
    }
    return a;
}

TicketMoney BillAmounts::paidBy(const std::vector<PaymentRecordObject>& records) const {
    TicketMoney m = money;
    bool cash = false;
    for (const auto& p : records) {
        m.paidCents += toCents(p.amount);
        cash = cash || roundsToCashStep(p.name);
    }
    m.dueCents = m.totalCents - m.paidCents;
    return cash ? m.afterCash() : m;
}

double BillAmounts::taxIn(const Pref& pref, double amount) { return fromCents(taxContainedCents(toCents(amount), taxRuleOf(pref))); }

}  // namespace vorn
