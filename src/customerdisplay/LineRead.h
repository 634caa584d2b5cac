#pragma once
// Reading the members of the terminal's cart-line JSON by the rules of each member.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn::customerdisplay::read {

// A member that must be a number.
Result<double> number(const Json& j, const char* key);
// A number that may be missing or null (0), or for `emptyTextIsZero` an empty text.
Result<double> numberOrZero(const Json& j, const char* key, bool emptyTextIsZero = false);
Result<std::optional<int64_t>> optionalInt(const Json& j, const char* key);
Result<std::optional<std::string>> optionalText(const Json& j, const char* key);

}  // namespace vorn::customerdisplay::read
