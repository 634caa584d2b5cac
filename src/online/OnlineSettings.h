#pragma once
// Settings of the online orders.
#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label").
// The pending-order poll and the options page share the recurring check's one default, on: a terminal that
// never set it keeps polling, and its switch shows so.
#define VORN_ONLINE_SETTINGS(X)                                                                                         \
    X(bool, AUTO_ACCEPT_ORDER, "AUTO_ACCEPT_ORDER", false, "Auto Accept Online Orders")                                 \
    X(bool, AUTO_ACCEPT_TABLE_ORDER, "AUTO_ACCEPT_TABLE_ORDER", false, "Auto Accept Tableside Orders")                  \
    X(bool, SHOW_ELAPSED_ONLINE_ORDER_DIALOG, "SHOW_ELAPSED_ONLINE_ORDER_DIALOG", true,                                 \
      "Show Online Order Reminder Pop Up on a Pending Order")                                                           \
    X(bool, ONLINE_ORDER_PEDING_ALERT, "ONLINE_ORDER_PEDING_ALERT", true, "Recurring check for pending online order")   \
    X(bool, ONLINE_ORDER_ACCEPT_PROMPT, "ONLINE_ORDER_ACCEPT_PROMPT", false, "Ask Time Prompt on order accept")         \
    X(bool, REVERSE_ORDER_SORTING, "REVERSE_ORDER_SORTING", false, "Reverse Order Sorting")                             \
    X(bool, ONLINE_ORDER_STATUS_CONTROL, "ONLINE_ORDER_STATUS_CONTROL", false, "Inhibit Online Order Pausing from App") \
    X(bool, firebase_push, "firebase_push", false, "Firebase Push online order")

namespace vorn::key {

VORN_ONLINE_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry onlineSettings[] = {VORN_ONLINE_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
