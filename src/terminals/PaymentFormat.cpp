/*
 * Turns amounts and times into the exact texts the card terminals and recovery records use, and
 * reads amounts and SmartConnect references back, giving nothing for text of another form.
 */
#include "terminals/PaymentFormat.h"

#include <charconv>
#include <cmath>

#include "core/Money.h"

namespace vorn {

std::string shortestDecimal(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // Whole numbers gain ".0"; a text such as "1e+22" already has its exponent and is left alone.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // "n": nan and inf stay as they are
    return s;
}

int64_t centsOf(double amount) { return toCents(amount); }

double round2(double v) { return roundTwoDecimals(v); }

std::optional<double> parseAmount(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t\r\n");
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars does not accept a leading plus, so it is skipped first.
    if (*first == '+') ++first;
    double v = 0;
    auto res = std::from_chars(first, last, v);
    // The whole text must be used up, so "12abc" is refused; "inf" and "nan" parse but are no
    // amounts.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string verifoneReference(int64_t nowMs) {
    std::string ms = std::to_string(nowMs);
    // 1700000123456 gives "0123456", leading zero kept. The digits come round again after
    // 10,000,000 ms, a little under three hours.
    return ms.size() > 7 ? ms.substr(ms.size() - 7) : ms;
}

std::string windcaveReference(int64_t nowMs, int digit) {
    if (digit < 0 || digit > 8) digit = 0;
    return std::to_string(nowMs) + std::to_string(digit);
}

std::string smartConnectReference(const std::string& ticketId, int64_t nowMs) { return ticketId + "-" + std::to_string(nowMs); }

std::optional<int64_t> smartConnectReferenceTime(const std::string& reference) {
    // The last dash counts, since ticket ids may hold dashes themselves.
    const size_t dash = reference.rfind('-');
    if (dash == std::string::npos || dash + 1 >= reference.size()) return std::nullopt;
    const std::string digits = reference.substr(dash + 1);
    // Epoch milliseconds of this century have 13 digits; anything else is a ticket id's own dash.
    if (digits.size() != 13 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(digits);
}

}  // namespace vorn
