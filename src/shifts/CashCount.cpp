/*
 * Turns the digits typed for a drawer count into whole cents, and cents into the text and map that
 * are stored. Typed counts pass countRefusal, which takes whole pieces only; stored counts and
 * money amounts go through parseDecimal, which gives an integer and a power of ten, so no floating
 * point enters the sums. Unreadable text is worth 0 in a row or total, while amountCents reports
 * it as no value.
 */
#include "shifts/CashCount.h"

#include <cstdlib>

namespace vorn {

// The position here is the row number in CountTexts, so a new order would move typed counts to
// other faces. Cent coins leave faceText empty and fill centLabel and storeKey; the others do the
// reverse. Unused texts are empty and not null, since label and floatKey read their first
// character.
const std::array<Denomination, kDenominationCount> kDenominations = {{
    {10000, "100$", "100", "", ""},
    {5000, "50$", "50", "", ""},
    {2000, "20$", "20", "", ""},
    {1000, "10$", "10", "", ""},
    {500, "5$", "5", "", ""},
    {200, "2$", "2", "", ""},
    {100, "1$", "1", "", ""},
    {50, ".50$", "", "50c", "50c"},
    {20, ".20$", "", "20c", "20c"},
    {10, ".10$", "", "10c", "10c"},
}};

std::string Denomination::label(const std::string& currency) const {
    if (*centLabel) return centLabel;
    // As money shows everywhere: the sign against the figure ("$50", as the preview reads it).
    return currency + faceText;
}

std::string Denomination::floatKey(const std::string& currency) const {
    if (*storeKey) return storeKey;
    return currency + faceText;
}

namespace {

constexpr int kMaxWholeDigits = 9;

// The count as whole and fraction digits, or none.
struct Decimal {
    int64_t units = 0;  // the number times 10^scale
    int scale = 0;
};

// A sign, a second point or a lone point gives none, while "5." and ".5" pass. "12.50" gives units
// 1250 and scale 2.
std::optional<Decimal> parseDecimal(const std::string& text, int maxFraction) {
    if (text.empty()) return std::nullopt;
    Decimal d;
    int whole = 0;
    bool point = false;
    bool digit = false;
    for (char c : text) {
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digit = true;
        if (point) {
            if (++d.scale > maxFraction) return std::nullopt;
        } else if (d.units > 0 || c != '0') {
            // Leading zeros do not count: "007" has one whole digit.
            if (++whole > kMaxWholeDigits) return std::nullopt;
        }
        d.units = d.units * 10 + (c - '0');
    }
    if (!digit) return std::nullopt;
    return d;
}

int64_t pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

std::string CashCount::countRefusal(const std::string& text) {
    if (text.empty()) return {};
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return "A count is whole notes or coins: \"" + text + "\" is not one. Type the number of pieces.";
    // Leading zeros aside, more digits than the bound has is over it.
    const size_t first = text.find_first_not_of('0');
    // The length test runs first, so stoll sees at most 4 digits and cannot overflow. The 4 is the
    // length of kMaxPieces and has to change with it. All zeros pass as a count of 0.
    if (first != std::string::npos && (text.size() - first > 4 || std::stoll(text.substr(first)) > kMaxPieces))
        return "A count can be at most " + std::to_string(kMaxPieces) + " pieces of one kind: " + text + " is too many.";
    return {};
}

bool CashCount::readable(const std::string& text) { return !text.empty() && countRefusal(text).empty(); }

int64_t CashCount::rowCents(const Denomination& d, const std::string& count) {
    if (!readable(count)) return 0;
    return std::stoll(count) * d.faceCents;
}

int64_t CashCount::storedRowCents(const Denomination& d, const std::string& count) {
    const std::optional<Decimal> n = parseDecimal(count, 4);
    if (!n) return 0;
    // At most 13 digits times a face of 10000 cents: well inside 64 bits.
    const int64_t div = pow10(n->scale);
    // Adding half the divisor rounds halves up, as units are never negative: "0.25" of a 10c coin
    // is (25 * 10 + 50) / 100 = 3 cents.
    return (n->units * d.faceCents + div / 2) / div;
}

int64_t CashCount::totalCents(const CountTexts& counts) {
    int64_t sum = 0;
    for (int i = 0; i < kDenominationCount; ++i) sum += rowCents(kDenominations[i], counts[i]);
    return sum;
}

std::optional<int64_t> CashCount::amountCents(const std::string& text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::optional<Decimal> n = parseDecimal(negative ? text.substr(1) : text, 2);
    if (!n) return std::nullopt;
    // At most two decimals were let through, so the exponent is 0 to 2: "1.5" is 15 * 10 = 150.
    const int64_t cents = n->units * pow10(2 - n->scale);
    return negative ? -cents : cents;
}

std::string CashCount::centsText(int64_t cents) {
    // The sign is handled apart because -5 / 100 is 0 and would lose it; -5 gives "-0.05".
    const int64_t a = std::llabs(cents);
    std::string frac = std::to_string(a % 100);
    if (frac.size() < 2) frac.insert(frac.begin(), '0');
    std::string out = cents < 0 ? "-" : "";
    out += std::to_string(a / 100);
    out += '.';
    out += frac;
    return out;
}

double CashCount::centsNumber(int64_t cents) { return static_cast<double>(cents) / 100.0; }

Json CashCount::cashMap(const CountTexts& counts, bool floatForm, const std::string& currency) {
    Json map = Json::object();
    for (int i = 0; i < kDenominationCount; ++i) {
        const Denomination& d = kDenominations[i];
        const std::string amount = centsText(rowCents(d, counts[i]));
        const std::string value = floatForm && counts[i].empty() ? std::string("0") : counts[i];
        map[d.mapKey] = Json{{"count", floatForm ? currency + amount : amount}, {"value", value}};
    }
    return map;
}

// The result is not checked here: CashCountState::key tests it before storing it,
// CashFlowState::save only at the end.
std::string CashCount::applyKey(const std::string& text, const std::string& key) {
    if (key == "Clear") return {};
    if (key == "<") return text.empty() ? text : text.substr(0, text.size() - 1);
    return text + key;
}

}  // namespace vorn
