#pragma once
// Settings of the shell: start-up, login and registration, the lock, the home check and the global state.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_APP_SETTINGS(X)                                                                                 \
    X(bool, AlertOnSuccessfullPayments, "AlertOnSuccessfullPayments", false, "Sound on successful payments") \
    X(std::string, AUTO_LOCK_DURATION, "AUTO_LOCK_DURATION", "10", "Auto lock after (seconds)")              \
    X(bool, AUTO_LOCK_SCREEN, "AUTO_LOCK_SCREEN", false, "Auto lock screen")                                 \
    X(bool, FORCE_RESPONSIVE, "FORCE_RESPONSIVE", false, "Scale the window to the screen")                   \
    X(std::string, CASHUP_SKIP_TERMINALS, "CASHUP_SKIP_TERMINALS", "", "Terminals left out of the cash-up")  \
    X(std::string, SELECTED_EXCLUSION_TERMINALS, "SELECTED_EXCLUSION_TERMINALS", "", "Excluded terminals")

namespace vorn::key {

VORN_APP_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry appSettings[] = {VORN_APP_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
