#pragma once
// Settings that several features read: order entry and the payment screen, the table screen and the
// online orders.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label").
#define VORN_SHARED_SETTINGS(X)                                                                    \
    X(bool, PREVENT_MANUAL_DISCOUNT, "PREVENT_MANUAL_DISCOUNT", false, "Prevent manual discounts") \
    X(bool, TABLE_VISIBILITY, "TABLE_VISIBILITY", false, "Table bookings")

namespace vorn::key {

VORN_SHARED_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry sharedSettings[] = {VORN_SHARED_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
