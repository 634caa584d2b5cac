#pragma once
// Settings of the session: login, terminal registration and the home check.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_SESSION_SETTINGS(X)                                                                        \
    X(std::string, DEMO_LOGIN_EMAIL, "DEMO_LOGIN_EMAIL", "demo@vorn.local", "Demo login e-mail")        \
    X(std::string, DEMO_LOGIN_PASSWORD, "DEMO_LOGIN_PASSWORD", "vorn-demo-2468", "Demo login password") \
    X(bool, IS_SELF_KIOS, "IS_SELF_KIOS", false, "Self-service kiosk")                                  \
    X(std::string, MASTER_ID, "MASTER_ID", "0", "Master account")                                       \
    X(std::string, TERMINAL_DATA, "TERMINAL_DATA", "", "Terminal registration")                         \
    X(std::string, SELECTED_FLAVOR, "SELECTED_FLAVOR", "VORN", "Terminal flavour")

namespace vorn::key {

VORN_SESSION_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry sessionSettings[] = {VORN_SESSION_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
