#pragma once
// Number and reference texts of the card payments.
#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

// The shortest decimal text that reads back as the same double, always with a fractional part:
// 10 -> "10.0", 12.5 -> "12.5".
std::string shortestDecimal(double v);
// Whole cents, halves away from zero: 0.125 -> 13.
int64_t centsOf(double amount);
// Two decimals, halves away from zero.
double round2(double v);
// A decimal number, surrounding blanks allowed; nothing when the text is none.
std::optional<double> parseAmount(const std::string& text);

// The Verifone transaction reference: the last 7 digits of the epoch milliseconds.
std::string verifoneReference(int64_t nowMs);
// The Windcave transaction reference: the epoch milliseconds followed by one digit 0 to 8.
std::string windcaveReference(int64_t nowMs, int digit);
// The SmartConnect reference: the broker is given none, so it is the ticket and the start of the
// payment, which is what its last-transaction answer can be matched by.
std::string smartConnectReference(const std::string& ticketId, int64_t nowMs);
// The start of the payment a SmartConnect reference was made at; nothing for a reference of another form.
std::optional<int64_t> smartConnectReferenceTime(const std::string& reference);

}  // namespace vorn
