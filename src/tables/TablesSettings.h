#pragma once
// Settings of the table screen.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_TABLES_SETTINGS(X)                                                                       \
    X(bool, CASH_IN_VISIBILITY, "CASH_IN_VISIBILITY", false, "Cash-In/Cash-Out in the menu")          \
    X(bool, CASH_OUT_ENABLED, "CASH_OUT_ENABLED", false, "Card cash-out in the menu")                 \
    X(bool, ColorAletForUnprintedOrderInTableButton, "ColorAletForUnprintedOrderInTableButton", true, \
      "Colour tables with unprinted orders")                                                          \
    X(bool, DONT_SHOW_TABLES, "DONT_SHOW_TABLES", false, "Take the first table by itself")            \
    X(bool, DynamicTableView, "DynamicTableView", false, "Free table layout")                         \
    X(bool, ENABLE_PICKUP, "ENABLE_PICKUP", false, "Pick-up orders")                                  \
    X(bool, ENABLE_ONLINE_ORDER, "ENABLE_ONLINE_ORDER", false, "Online orders")                       \
    X(bool, FIRST_LOGIN, "FIRST_LOGIN", true, "First login")                                          \
    X(bool, hide_dine_in_from_home, "hide_dine_in_from_home", false, "No Dine-in button at home")     \
    X(std::string, LAST_SELECTED_TABLE, "LAST_SELECTED_TABLE", "", "Last selected table")             \
    X(bool, ShowFloorButtons, "ShowFloorButtons", false, "Floor buttons")                             \
    X(std::string, TABLE_COLUMNS, "TABLE_COLUMNS", "auto", "Table columns")                           \
    X(bool, UnprintedOrderListInTableScreen, "UnprintedOrderListInTableScreen", false, "Unprinted orders on the table screen")

namespace vorn::key {

VORN_TABLES_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry tablesSettings[] = {VORN_TABLES_SETTINGS(VORN_LIST_SETTING)};

// table id + "LEFT" / "TOP" / "RIGHT" / "BOTTOM": an edge of the table's box in the free layout, a
// decimal number as text.
inline ComposedSetting<std::string> tableEdge(std::string_view tableId, std::string_view edge) {
    const char* def = edge == "RIGHT" ? "250.0" : edge == "BOTTOM" ? "200.0" : "5.0";
    return {std::string(tableId) + std::string(edge), def};
}

}  // namespace vorn::key
