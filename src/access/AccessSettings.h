#pragma once
// Settings of the staff PIN gate.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_ACCESS_SETTINGS(X) X(bool, AUTO_LOGOUT, "AUTO_LOGOUT", false, "Ask staff PIN for protected actions")

namespace vorn::key {

VORN_ACCESS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry accessSettings[] = {VORN_ACCESS_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
