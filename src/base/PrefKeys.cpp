/*
 * Answers whether a settings name counts as synced. A local-only name is refused first; any other
 * passes when it is in a fixed set, built on first use from the name tables, or fits one of the
 * composed patterns. Matching is by case-sensitive text alone, and no stored value is read.
 */
#include "base/PrefKeys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_set>

namespace vorn::key {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(0, p.size()) == p; }
// The length test comes first because the subtraction would wrap around for a shorter `s` and make
// `substr` throw.
bool endsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }
// Empty text is refused, so a pattern that ends in a number needs at least one digit. The cast
// keeps bytes above 0x7F from reaching `isdigit` as negative values, which is undefined.
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The set holds views, not copies, so the names in the tables must outlive it.
const std::unordered_set<std::string_view>& catalogued() {
    static const std::unordered_set<std::string_view> names = [] {
        std::unordered_set<std::string_view> out;
        for (const char* k : flagNames) out.insert(k);
        for (const char* k : textNames) out.insert(k);
        out.insert("PICKUPCATEGORY");
        // Runs after the inserts, so a name listed in both places ends up left out.
        for (const char* k : localOnlyKeys) out.erase(k);
        return out;
    }();
    return names;
}

// The composed configuration families of this catalogue, recognised by their fixed parts.
bool composedSetting(std::string_view name) {
    static constexpr std::string_view kInfo = "_CUSTOMER_INFO_MANDATORY";
    // Something must stand before the fixed part: "x_CUSTOMER_INFO_MANDATORYName" passes,
    // "_CUSTOMER_INFO_MANDATORYName" does not.
    if (auto at = name.find(kInfo); at != std::string_view::npos && at > 0) {
        const std::string_view field = name.substr(at + kInfo.size());
        if (field.empty() || field == "Name" || field == "Telephone" || field == "Address") return true;
    }
    for (std::string_view type : {"dining", "delivery", "bar", "takeout", "PICKUP", "retail"})
        if (name.size() == type.size() + 12 && startsWith(name, type) && endsWith(name, "PAGER_ON_POS")) return true;
    // The prefix is 16 characters long, so it needs a suffix to count.
    if (startsWith(name, "PRICETAG_DEFAULT") && name.size() > 16) return true;
    if (startsWith(name, "KIOSK_HIDE_")) {
        const std::string_view rest = name.substr(11);
        for (std::string_view kind : {"COMBO_CATEGORY", "CATEGORY"})
            if (startsWith(rest, kind) && allDigits(rest.substr(kind.size()))) return true;
    }
    for (std::string_view item :
         {"product", "combo", "modifier", "kitchen_note", "customerName", "shortId", "tableName", "done_button_height_"})
        if (name.size() == item.size() + 4 && startsWith(name, item) && endsWith(name, "size")) return true;
    for (std::string_view edge : {"LEFT", "TOP", "RIGHT", "BOTTOM"})
        if (endsWith(name, edge) && allDigits(name.substr(0, name.size() - edge.size()))) return true;
    return false;
}

}  // namespace

bool isSynced(std::string_view name) {
    // Must stay ahead of the patterns, which could otherwise accept a local-only name.
    if (isLocalOnly(name)) return false;
    return catalogued().count(name) > 0 || composedSetting(name);
}

}  // namespace vorn::key
