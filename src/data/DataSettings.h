#pragma once
// Settings the data service reads: the category lists of the order types, what a ticket may hold (and whether a
// paid one may be voided), the PIN switch, the tax rule every figure of a ticket follows.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_DATA_SETTINGS(X)                                                                                 \
    X(bool, ALLOW_VOID_IN_PAID_TICKET, "ALLOW_VOID_IN_PAID_TICKET", false, "Void lines of part-paid tickets") \
    X(bool, AutoReTryForkitchenPrint, "AutoReTryForkitchenPrint", false, "Retry unprinted kitchen orders")    \
    X(std::string, BAR_CATEGORY, "BAR_CATEGORY", "[]", "Bar categories")                                      \
    X(bool, CAN_PROCESS_ZERO_ORDER, "CAN_PROCESS_ZERO_ORDER", true, "Allow orders with a zero total")         \
    X(std::string, DELIVERY_CATEGORY, "DELIVERY_CATEGORY", "[]", "Delivery categories")                       \
    X(std::string, DINE_IN_CATEGORY, "DINE-IN_CATEGORY", "1", "Dine-in categories")                           \
    X(bool, DISABLE_TABLE_COVER, "DISABLE_TABLE_COVER", true, "Do not ask for covers")                        \
    X(std::string, PICKUPCATEGORY, "PICKUPCATEGORY", "[]", "Pick-up categories")                              \
    X(bool, PIN_ENABLE, "PIN_ENABLE", false, "Staff PIN")                                                     \
    X(std::string, TAKEOUT_CATEGORY, "TAKEOUT_CATEGORY", "[]", "Takeout categories")                          \
    X(std::string, TAX_PERCENT, "TAX_PERCENT", "15", "Tax (%)")                                               \
    X(std::string, terminal_short_code, "terminal_short_code", "", "Terminal short code")                     \
    X(bool, use_delete_combo_items, "use_delete_combo_items", true, "Deleted products stay in combos")        \
    X(bool, VARIABLE_TAX, "VARIABLE_TAX", false, "Variable tax")

namespace vorn::key {

VORN_DATA_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry dataSettings[] = {VORN_DATA_SETTINGS(VORN_LIST_SETTING)};

// Composed keys: the parts are joined with no separator.

// ticket type + "_CUSTOMER_INFO_MANDATORY": customer details are required for tickets of that type.
inline ComposedSetting<bool> customerInfoMandatory(std::string_view ticketType) {
    return {std::string(ticketType) + "_CUSTOMER_INFO_MANDATORY", false};
}
// The same, for one customer field: "Name", "Telephone" or "Address".
inline ComposedSetting<bool> customerInfoMandatory(std::string_view ticketType, std::string_view field) {
    return {std::string(ticketType) + "_CUSTOMER_INFO_MANDATORY" + std::string(field), false};
}
// order-line id + "ORDER_ID": the line is marked completed on the kitchen display.
inline ComposedSetting<bool> orderLineDone(std::string_view lineId) { return {std::string(lineId) + "ORDER_ID", false}; }

}  // namespace vorn::key
