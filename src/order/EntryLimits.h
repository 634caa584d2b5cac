#pragma once
// What the order screen takes from its quantity and price keypads. A text that is no number, or a number
// out of bounds, is refused with a message that says what to key instead; nothing in the cart changes.
#include <optional>
#include <string>

namespace vorn {

struct EntryCheck {
    std::optional<double> value;  // set when the text is taken
    std::string problem;          // what to tell the person otherwise
};

// The most of one product a line holds.
inline constexpr double kMaxLineQuantity = 9999;

// A line's new quantity: a number up to kMaxLineQuantity (0 and below are the caller's: they remove or
// void the line).
EntryCheck checkQuantity(const std::string& text);
// A line's new unit price: a number from 0 up to the largest amount a person may key in.
EntryCheck checkPrice(const std::string& text);

}  // namespace vorn
