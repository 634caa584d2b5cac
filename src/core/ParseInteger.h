#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

// The one reading of a text as a whole number: blanks (space, tab, line breaks) around it are allowed, then
// an optional sign ("+" or "-") and decimal digits only, within the range of int64_t. Anything else, such as
// "12abc", "1 2", "0x1A", "" or a number out of range, is no number.
std::optional<int64_t> parseInteger(std::string_view text);

}  // namespace vorn
