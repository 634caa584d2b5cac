/*
 * Turns the text of a keypad entry into a number within bounds, or into a message for the person
 * who keyed it; each check parses first, then tests its bounds, and fills one of the two result
 * members.
 */
#include "order/EntryLimits.h"

#include "core/Money.h"
#include "order/OrderSessionParts.h"

namespace vorn {

namespace {
std::string shown(const std::string& text) { return text.size() > 20 ? text.substr(0, 20) + "…" : text; }
// Built by appending: GCC 12 warns (-Wrestrict, wrongly) on a literal added in front of a temporary string.
std::string quoted(const std::string& text) {
    std::string out(1, '"');
    out += shown(text);
    out += '"';
    return out;
}

}  // namespace

EntryCheck checkQuantity(const std::string& text) {
    const std::optional<double> v = order_detail::readNumber(text);
    if (!v) return {std::nullopt, quoted(text).append(" is not a quantity: key in digits, with a point for a part (0.5).")};
    // The limit stands in this message as fixed text, so it has to change together with
    // kMaxLineQuantity.
    if (*v > kMaxLineQuantity) return {std::nullopt, "A line holds at most 9,999: key in a smaller quantity, or add a second line."};
    return {v, {}};
}

EntryCheck checkPrice(const std::string& text) {
    const std::optional<double> v = order_detail::readNumber(text);
    if (!v) return {std::nullopt, quoted(text).append(" is not a price: key in digits, with a point for the cents (4.50).")};
    if (*v < 0) return {std::nullopt, "A price cannot be below 0: key in the price without a minus sign."};
    // Compared in cents, the unit of the limit; kMaxEnteredText has to name the same amount.
    if (toCents(*v) > kMaxEnteredCents)
        return {std::nullopt, std::string("A price is at most $") + kMaxEnteredText + ": check the figure and key it again."};
    return {v, {}};
}

}  // namespace vorn
