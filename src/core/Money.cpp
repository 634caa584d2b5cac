#include "core/Money.h"

#include <cmath>
#include <cstdio>

namespace vorn {

int64_t toCents(double amount) {
    if (!std::isfinite(amount)) return 0;
    return std::llround(amount * 100.0);
}

double fromCents(int64_t cents) { return static_cast<double>(cents) / 100.0; }

bool sameCents(double a, double b) { return toCents(a) == toCents(b); }

double roundTwoDecimals(double v) { return std::round(v * 100) / 100; }

std::string moneyText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

double modifiersAmount(const AmountLine& line) {
    double sum = 0;
    for (const auto& m : line.modifiers) sum += m.price * static_cast<double>(m.quantity);
    return sum;
}

double lineAmount(const AmountLine& line) {
    const double amount = line.tempRate * line.count;
    return amount - line.rateOfDiscount.value_or(0) * amount / 100 + line.notePrice.value_or(0) + modifiersAmount(line);
}

// Each line counts at the cents it is shown and printed with, so a ticket's lines add up to its total.
double linesTotal(const std::vector<AmountLine>& lines) {
    int64_t sum = 0;
    for (const auto& l : lines) sum += toCents(lineAmount(l));
    return fromCents(sum);
}

double voidedTotal(const std::vector<AmountLine>& lines) {
    int64_t sum = 0;
    for (const auto& l : lines)
        if (l.voidItem == 1) sum += toCents(lineAmount(l));
    return fromCents(sum);
}

}  // namespace vorn
