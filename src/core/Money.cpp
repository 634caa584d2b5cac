/*
 * Turns double amounts into whole cents and back, reads typed amounts, and works out what cart
 * lines charge. The totals round each line to cents before adding, so the sum is done on integers
 * and only the result becomes a double again. Typed text is built up digit by digit as an integer
 * and never passes through a double.
 */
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

Result<int64_t> typedCents(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return fail("Enter an amount.", Error::Code::Invalid);
    const std::string shown(text);
    auto notAmount = [&]() {
        return fail("\"" + shown + "\" is not an amount: type digits with at most one point.", Error::Code::Invalid);
    };
    int64_t cents = 0;
    int decimals = -1;  // -1: no point yet
    bool digit = false;
    for (char c : text) {
        if (c == '.') {
            if (decimals >= 0) return notAmount();
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return notAmount();
        digit = true;
        // Counts only digits after the point, so a third one is refused even when it is a zero, as
        // in "7.500".
        if (decimals >= 0 && ++decimals > 2)
            return fail(shown + " has more than two decimals: amounts are whole cents.", Error::Code::Invalid);
        cents = cents * 10 + (c - '0');
        // The rest of the text goes unread, and the padding below still fits in int64_t.
        if (cents > kMaxEnteredCents * 100) break;  // far past the limit: said below, no overflow
    }
    if (!digit) return notAmount();
    // Pads to two decimals: "12.5" arrives as 125 and becomes 1250, "7." goes from 7 to 700.
    for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) cents *= 10;
    if (cents > kMaxEnteredCents) return fail(shown + " is more than the largest amount, " + kMaxEnteredText + ".", Error::Code::Invalid);
    return cents;
}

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
    // The discount touches only rate times count: 2 at 10.00 less 10 percent, with a 1.00 note and
    // 0.50 of modifiers, is 19.50.
    return amount - line.rateOfDiscount.value_or(0) * amount / 100 + line.notePrice.value_or(0) + modifiersAmount(line);
}

// Each line counts at the cents it is shown and printed with, so a ticket's lines add up to its total.
double linesTotal(const std::vector<AmountLine>& lines) {
    int64_t sum = 0;
    // Two lines of 0.125 count 13 cents each and total 0.26, not 0.25.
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
