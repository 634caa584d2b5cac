/*
 * Looks up one member at a time and gives back its value or a Decode error that names the member,
 * so callers can pass the error on unchanged. Null is treated like a missing member: number()
 * refuses both, the other readers turn them into zero or an empty optional.
 */
#include "customerdisplay/LineRead.h"

namespace vorn::customerdisplay::read {

namespace {
Error wrong(const char* key, const char* what) { return fail(std::string("\"") + key + "\" " + what, Error::Code::Decode); }
}  // namespace

Result<double> number(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return wrong(key, "is missing");
    if (!it->is_number()) return wrong(key, "is not a number");
    return it->get<double>();
}

Result<double> numberOrZero(const Json& j, const char* key, bool emptyTextIsZero) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return 0.0;
    // Only a text of no length counts as zero; "5" or a single space is still refused as no
    // number.
    if (emptyTextIsZero && it->is_string() && it->get_ref<const std::string&>().empty()) return 0.0;
    if (!it->is_number()) return wrong(key, "is not a number");
    return it->get<double>();
}

Result<std::optional<int64_t>> optionalInt(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::optional<int64_t>();
    // Fractions are refused rather than cut off, so 2.5 never turns into 2.
    if (!it->is_number_integer()) return wrong(key, "is not an integer");
    return std::optional<int64_t>(it->get<int64_t>());
}

Result<std::optional<std::string>> optionalText(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::optional<std::string>();
    if (!it->is_string()) return wrong(key, "is not a text");
    return std::optional<std::string>(it->get<std::string>());
}

}  // namespace vorn::customerdisplay::read
