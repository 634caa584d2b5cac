#pragma once
// Settings of the kitchen display.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_KDS_SETTINGS(X)                                                                                    \
    X(std::string, ALERT_DURATION, "ALERT_DURATION", "10", "Alert after (minutes)")                             \
    X(bool, ALTERNATIVECOUNT, "ALTERNATIVECOUNT", false, "Count after the product name")                        \
    X(std::string, exclusion_categories, "exclusion_categories", "", "Categories shown on the kitchen display") \
    X(bool, Hold_Visibility, "Hold_Visibility", false, "Hold visibility")                                       \
    X(std::string, kds_category_code, "kds_category_code", "5749", "Category verification code")                \
    X(bool, MINI_MODE, "MINI_MODE", false, "Cards without lines")                                               \
    X(std::string, ORDER_HOLD_STATUS, "ORDER_HOLD_STATUS", "24", "Hold orders for (hours)")                     \
    X(std::string, ORDER_RELAY, "ORDER_RELAY", "", "Order relay")                                               \
    X(bool, Reduced, "Reduced", false, "Cards without a minimum line area")

namespace vorn::key {

VORN_KDS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry kdsSettings[] = {VORN_KDS_SETTINGS(VORN_LIST_SETTING)};

// display item ("product", "combo", "modifier", "kitchen_note", "customerName", "shortId", "tableName",
// "done_button_height_") + "size": font sizes and button height of the kitchen display.
inline ComposedSetting<std::string> kdsSize(std::string_view item) {
    struct Size {
        std::string_view item;
        const char* def;
    };
    static constexpr Size sizes[] = {{"product", "20.0"},      {"combo", "20.0"},   {"modifier", "14.0"},  {"kitchen_note", "16.0"},
                                     {"customerName", "18.0"}, {"shortId", "22.0"}, {"tableName", "22.0"}, {"done_button_height_", "55"}};
    const char* def = "";
    for (const Size& s : sizes)
        if (s.item == item) def = s.def;
    return {std::string(item) + "size", def};
}

}  // namespace vorn::key
