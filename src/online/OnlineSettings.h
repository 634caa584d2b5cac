#pragma once
// Settings of the online orders.
#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label").
#define VORN_ONLINE_SETTINGS(X)                                                                                     \
    X(bool, AUTO_ACCEPT_ORDER, "AUTO_ACCEPT_ORDER", false, "Accept online orders automatically")                    \
    X(bool, AUTO_ACCEPT_TABLE_ORDER, "AUTO_ACCEPT_TABLE_ORDER", false, "Accept table orders automatically")         \
    X(bool, SHOW_ELAPSED_ONLINE_ORDER_DIALOG, "SHOW_ELAPSED_ONLINE_ORDER_DIALOG", true, "Show the new order alert") \
    X(bool, ONLINE_ORDER_PEDING_ALERT, "ONLINE_ORDER_PEDING_ALERT", true, "Remind of pending online orders")        \
    X(bool, ONLINE_ORDER_ACCEPT_PROMPT, "ONLINE_ORDER_ACCEPT_PROMPT", false, "Ask the ready time when accepting")   \
    X(bool, REVERSE_ORDER_SORTING, "REVERSE_ORDER_SORTING", false, "Newest pending orders first")

namespace vorn::key {

VORN_ONLINE_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry onlineSettings[] = {VORN_ONLINE_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
