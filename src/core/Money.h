#pragma once
// Amounts of money: doubles in the venue's currency, compared and added in whole cents, so sums such as
// 0.1 + 0.2 meet 0.3. Every total of a ticket or cart is built from `lineAmount`, the one rule of what a
// line charges.
//
//   if (sameCents(ticket.paid, refunded)) status = "REFUND";
//   double due = linesTotal(lines) - voidedTotal(lines);
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace vorn {

// Whole cents, halves away from zero (0.125 -> 13); 0 for a value that is no finite number.
int64_t toCents(double amount);
double fromCents(int64_t cents);
bool sameCents(double a, double b);
// Half away from zero at two decimals, in double precision (1.005 -> 1.0).
double roundTwoDecimals(double v);
// Exactly two decimals, no symbol, no separators.
std::string moneyText(double v);
// The largest amount a person may key in (a price, a tender): $999,999.99. A bigger figure is a slip of
// the finger, and past it doubles stop holding whole cents.
inline constexpr int64_t kMaxEnteredCents = 99'999'999;
inline constexpr const char* kMaxEnteredText = "999,999.99";
// Money a person typed, in whole cents: digits with at most one point and two decimals ("12", "12.5",
// ".50", "7."), blanks around it allowed, from 0 to kMaxEnteredCents. Anything else is refused with a
// reason a screen can show as it is ("7.505": at most two decimals).
Result<int64_t> typedCents(std::string_view text);

// What the amounts read of a cart line's modifier and of a cart line.
struct ModifierAmount {
    double price = 0;  // unit price
    int64_t quantity = 0;
};
struct AmountLine {
    std::string productName;  // for the debug log
    double count = 0;
    int64_t voidItem = 0;  // 0 live, non-zero voided
    std::optional<double> notePrice;
    std::optional<double> rateOfDiscount;  // percent
    double tempRate = 0;                   // unit price
    std::vector<ModifierAmount> modifiers;
};

// The modifiers of a line: each price times its quantity, once per line whatever the line's count, as the
// payment screen charges them.
double modifiersAmount(const AmountLine& line);
// What a line charges: unit price times count less its discount percent, plus the note price and the
// modifiers.
double lineAmount(const AmountLine& line);
// The sum of the lines' amounts; compare it in cents.
double linesTotal(const std::vector<AmountLine>& lines);
// The same over the voided lines only (voidItem 1).
double voidedTotal(const std::vector<AmountLine>& lines);

}  // namespace vorn
