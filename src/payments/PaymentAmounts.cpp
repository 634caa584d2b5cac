#include "payments/PaymentAmounts.h"

#include "core/Money.h"
#include "terminals/PaymentFormat.h"

namespace vorn {

std::string amountText(double amount) { return moneyText(fromCents(toCents(amount))); }

double currencyRoundValue(double amount, const std::string& paymentType) {
    const int64_t cents = toCents(amount);
    if (paymentType != "Cash") return fromCents(cents);
    const int64_t tens = cents >= 0 ? (cents + 5) / 10 : -((-cents + 5) / 10);
    return fromCents(tens * 10);
}

std::string currencyRound(double amount, const std::string& paymentType) { return moneyText(currencyRoundValue(amount, paymentType)); }

std::optional<double> typedAmount(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    return parseAmount(text);
}

double automaticSurcharge(const std::vector<SurchargeObject>& automatic, int weekday) {
    for (const auto& s : automatic)
        if (s.appliesOn(weekday)) return static_cast<double>(s.value.value_or(0));
    return 0;
}

double selectionAmount(const std::vector<LineSelection>& selection) {
    double sum = 0;
    for (const auto& [l, q] : selection) {
        const double base = l.tempRate * q;
        double modifiers = 0;
        for (const auto& m : l.modifiers) modifiers += m.price * static_cast<double>(m.quantity);
        sum += base - l.rateOfDiscount.value_or(0) * base / 100 + l.notePrice.value_or(0);
        if (l.count != 0) sum += modifiers / l.count * q;
    }
    return sum;
}

}  // namespace vorn
