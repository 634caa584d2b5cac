#pragma once
// Settings the option pages store for the back office and for features still to come; no screen of this
// terminal reads them yet.
#include <string>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_SETTINGS_SETTINGS(X)                                                     \
    X(bool, CENTRAL_SHORT_ID, "CENTRAL_SHORT_ID", false, "Centralised order numbers") \
    X(bool, KOT_DISPLAY, "KOT_DISPLAY", false, "Kitchen display")                     \
    X(std::string, KDS_TYPE, "KDS_TYPE", "V0", "Kitchen display type")

namespace vorn::key {

VORN_SETTINGS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry settingsSettings[] = {VORN_SETTINGS_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
