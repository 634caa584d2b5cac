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

// Reads one object's members in turn and keeps the first failure, so a decoder reads every member in a
// line and names the first bad one.
class Members {
public:
    explicit Members(const Json& j) : j_(j) {}
    double number(const char* key) { return take(read::number(j_, key)); }
    double numberOrZero(const char* key, bool emptyTextIsZero = false) { return take(read::numberOrZero(j_, key, emptyTextIsZero)); }
    std::optional<int64_t> optionalInt(const char* key) { return take(read::optionalInt(j_, key)); }
    std::optional<std::string> optionalText(const char* key) { return take(read::optionalText(j_, key)); }
    // The first member that failed, if one did.
    const std::optional<Error>& failure() const { return failure_; }

private:
    template <class T>
    T take(Result<T> r) {
        if (r) return std::move(*r);
        if (!failure_) failure_ = r.error();
        return T{};
    }

    const Json& j_;
    std::optional<Error> failure_;
};

}  // namespace vorn::customerdisplay::read
