#pragma once
// Settings of the table screen.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_TABLES_SETTINGS(X)                                                                                                \
    X(bool, CASH_IN_VISIBILITY, "CASH_IN_VISIBILITY", false, "Cash-In/Cash-Out in the menu")                                   \
    X(bool, CASH_OUT_ENABLED, "CASH_OUT_ENABLED", false, "Card cash-out in the menu")                                          \
    X(bool, DONT_SHOW_TABLES, "DONT_SHOW_TABLES", false, "Take the first table without asking")                                \
    X(bool, ENABLE_PICKUP, "ENABLE_PICKUP", false, "Pickup orders")                                                            \
    X(bool, ShowFloorButtons, "ShowFloorButtons", false, "Floor buttons on the table screen")                                  \
    X(bool, TABLE_VISIBILITY, "TABLE_VISIBILITY", false, "Table bookings in the menu")                                         \
    X(bool, UnprintedOrderListInTableScreen, "UnprintedOrderListInTableScreen", false, "Unprinted orders on the table screen") \
    X(bool, hide_dine_in_from_home, "hide_dine_in_from_home", false, "Hide Dine-in on the home screen")                        \
    X(bool, ColorAletForUnprintedOrderInTableButton, "ColorAletForUnprintedOrderInTableButton", true,                          \
      "Colour tables with unprinted orders")                                                                                   \
    X(bool, DynamicTableView, "DynamicTableView", false, "Free table layout")                                                  \
    X(bool, ENABLE_ONLINE_ORDER, "ENABLE_ONLINE_ORDER", false, "Online orders")                                                \
    X(bool, FIRST_LOGIN, "FIRST_LOGIN", true, "First login")                                                                   \
    X(std::string, LAST_SELECTED_TABLE, "LAST_SELECTED_TABLE", "", "Last selected table")                                      \
    X(std::string, TABLE_COLUMNS, "TABLE_COLUMNS", "auto", "Table columns")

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
