/*
 * Keeps the terminal settings in a single macro list that is expanded twice: once to declare each
 * key and once to fill the table of entries. A row added to the list therefore reaches both, and
 * the two cannot drift apart. Each row but the last needs its trailing backslash, or the macro
 * ends early.
 */
#pragma once
// Settings of the card terminals and card-payment services: addresses, credentials, surcharges.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_TERMINALS_SETTINGS(X)                                                                                 \
    X(std::string, DEVICE_ID, "DEVICE_ID", "0", "Windcave device id")                                              \
    X(std::string, KEY, "KEY", "0", "Windcave key")                                                                \
    X(std::string, SMART_CONNECT_URL, "SMART_CONNECT_URL", "https://smartconnect.example", "SmartConnect address") \
    X(std::string, STATION, "STATION", "0", "Windcave station")                                                    \
    X(bool, SURCHARGE_ENABLE, "SURCHARGE_ENABLE", false, "Surcharges")                                             \
    X(std::string, USER, "USER", "0", "Windcave user")                                                             \
    X(std::string, WINDCAVE_AUTHORIZATION, "WINDCAVE_AUTHORIZATION", "dm9ybjpoaXRwb3Mx", "Windcave authorisation") \
    X(std::string, WINDCAVE_URL, "WINDCAVE_URL", "https://hit.example", "Windcave address")                        \
    X(std::string, smartConnectApiUUid, "smartConnectApiUUid", "1", "SmartConnect register id")

namespace vorn::key {

// Passes each row to the declaring macro inside vorn::key, which is why other code writes
// key::SMART_CONNECT_URL. The row's first column is the setting's type, such as bool for
// SURCHARGE_ENABLE.
VORN_TERMINALS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry terminalsSettings[] = {VORN_TERMINALS_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
