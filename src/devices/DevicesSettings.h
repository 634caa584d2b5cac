#pragma once
// Settings of the product labels.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_DEVICES_SETTINGS(X)                                                                       \
    X(std::string, LABEL_PRINT_SIZE, "LABEL_PRINT_SIZE", "NONE", "Label print size")                   \
    X(bool, DISCOUNT_SHOWN_IN_COMBBO, "DISCOUNT_SHOWN_IN_COMBBO", true, "Show Combo Discount in Bill") \
    X(bool, WINDOWS_PRINT_LIBRARY_FOR_IP_PRINTING, "WINDOWS_PRINT_LIBRARY_FOR_IP_PRINTING", false, "Windows print library for IP printing")

namespace vorn::key {

VORN_DEVICES_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry devicesSettings[] = {VORN_DEVICES_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
