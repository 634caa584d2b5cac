/*
 * Turns amounts between the doubles that records hold, the text people type and read, and whole
 * cents. Rounding and comparing happen in cents, and results go back to doubles or text only at
 * the end.
 */
#include "payments/PaymentAmounts.h"

#include "core/Money.h"
#include "terminals/PaymentFormat.h"

namespace vorn {

std::string amountText(double amount) { return moneyText(fromCents(toCents(amount))); }

// For "Cash", 7.74 is 774 cents and gives 7.70, while 7.75 gives 7.80; other types keep 7.74.
double currencyRoundValue(double amount, const std::string& paymentType) {
    const int64_t cents = toCents(amount);
    return fromCents(paymentType == "Cash" ? cashRoundedCents(cents) : cents);
}

std::string currencyRound(double amount, const std::string& paymentType) { return moneyText(currencyRoundValue(amount, paymentType)); }

std::optional<double> typedAmount(const std::string& text) {
    // Signs, spaces and exponents stop here, so "-5" and "1e3" never reach parseAmount.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    return parseAmount(text);
}

double automaticSurcharge(const std::vector<SurchargeObject>& automatic, int weekday) {
    for (const auto& s : automatic)
        if (s.appliesOn(weekday)) return static_cast<double>(s.value.value_or(0));
    return 0;
}

std::vector<MoneyPart> moneyParts(const std::vector<PaymentSplitModel>& parts) {
    std::vector<MoneyPart> out;
    out.reserve(parts.size());
    for (const auto& p : parts) out.push_back(MoneyPart{toCents(p.splitted_value), p.paid, p.selected});
    return out;
}

bool applyMoneyParts(std::vector<PaymentSplitModel>& parts, const std::vector<MoneyPart>& money) {
    bool changed = false;
    // Pairs by position, so both lists must keep the same order; parts past the shorter list stay
    // untouched.
    for (size_t i = 0; i < parts.size() && i < money.size(); ++i) {
        auto& p = parts[i];
        const MoneyPart& m = money[i];
        if (toCents(p.splitted_value) == m.cents && p.paid == m.paid && p.selected == m.selected) continue;
        changed = true;
        p.splitted_value = fromCents(m.cents);
        p.paid = m.paid;
        p.selected = m.selected;
    }
    return changed;
}

double selectionAmount(const std::vector<LineSelection>& selection) {
    int64_t sum = 0;
    for (const auto& [l, q] : selection) {
        const double base = l.tempRate * q;
        double modifiers = 0;
        for (const auto& m : l.modifiers) modifiers += m.price * static_cast<double>(m.quantity);
        double amount = base - l.rateOfDiscount.value_or(0) * base / 100 + l.notePrice.value_or(0);
        // Two of a line of four with 2.00 of modifiers bear 2.00 / 4 × 2 = 1.00. A zero count
        // skips this, avoiding a division by zero.
        if (l.count != 0) amount += modifiers / l.count * q;
        sum += toCents(amount);
    }
    return fromCents(sum);
}

}  // namespace vorn
