/*
 * Helpers the order session's source files share: strict reading of decimal text, whole-number
 * settings and id lookup in a JSON list. Bad input comes back as an empty result, 0 or false, not
 * as an exception from the number parsing.
 */
#include "order/OrderSessionParts.h"

#include <cmath>

#include "base/Pref.h"
#include "core/ParseInteger.h"

namespace vorn {

namespace order_detail {

const QString kArea = QStringLiteral("order");

std::optional<double> readNumber(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t\r\n");
    const std::string t = text.substr(b, e - b + 1);
    try {
        size_t used = 0;
        double v = std::stod(t, &used);
        // stod stops at the first character it can't use, so "12abc" gives 12 with used at 3 of 5
        // and is refused here.
        if (used != t.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int64_t wholeSetting(const Pref& pref, const Setting<std::string>& setting) { return parseInteger(pref.get(setting)).value_or(0); }

bool listHolds(const Json& list, const std::string& id) {
    if (!list.is_array()) return false;
    for (const auto& e : list)
        if ((e.is_string() && e.get<std::string>() == id) || (e.is_number_integer() && std::to_string(e.get<int64_t>()) == id)) return true;
    return false;
}

}  // namespace order_detail

}  // namespace vorn
