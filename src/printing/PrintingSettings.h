/*
 * Keeps the printing settings in one table, from which the preprocessor makes both the typed keys
 * and the list of entries. Code reads a setting through its identifier in vorn::key, as
 * PrinterDialog does with pref.get(key::CONTAINS_CHINEESE). Rows are either bool or std::string,
 * so number-like values such as DRAWER_PORT and HR_LENGTH are text that a reader has to parse, and
 * HR_LENGTH starts as the word "null". The stored key is the name a value is saved under, so
 * respelling one leaves values saved under the old spelling unread.
 */
#pragma once
// Settings of the receipts, kitchen tickets, relays and cash drawers.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_PRINTING_SETTINGS(X)                                                                                                        \
    X(bool, BIG_ORDER_PRINT, "BIG_ORDER_PRINT", false, "Big kitchen print")                                                              \
    X(bool, CASH_DRAWER_VIA_RECEIPT_PRINTER, "CASH_DRAWER_VIA_RECEIPT_PRINTER", true, "Cash drawer through the receipt printer")         \
    X(bool, CENTER_ALIGN_CATEGORY_NAME, "CENTER_ALIGN_CATEGORY_NAME", false, "Centre category names in kitchen print")                   \
    X(bool, CONTAINS_CHINEESE, "CONTAINS_CHINEESE", false, "Print Chinese characters")                                                   \
    X(bool, DEPARTMENT_NAME_IN_BOTTOM, "DEPARTMENT_NAME_IN_BOTTOM", false, "Department name at the bottom")                              \
    X(bool, DoNotPrintVoidOrderInReceipt, "DoNotPrintVoidOrderInReceipt", true, "Leave voided items off receipts")                       \
    X(std::string, DRAWER_IP, "DRAWER_IP", "192.168.0.30", "Cash drawer address")                                                        \
    X(std::string, DRAWER_PORT, "DRAWER_PORT", "9100", "Cash drawer port")                                                               \
    X(bool, DRAWER_TYPE, "DRAWER_TYPE", false, "Network cash drawer")                                                                    \
    X(bool, DRAWER_USB, "DRAWER_USB", false, "USB cash drawer")                                                                          \
    X(bool, GAP_AFTER_PRODUCT_PRINT_IN_GROUP, "GAP_AFTER_PRODUCT_PRINT_IN_GROUP", false, "Gap after each product in grouped print")      \
    X(bool, GROUP_CATEGORY, "GROUP_CATEGORY", false, "Group kitchen print by category")                                                  \
    X(std::string, HR_CHARACHTER, "HR_CHARACHTER", "-", "Rule character")                                                                \
    X(std::string, HR_LENGTH, "HR_LENGTH", "null", "Rule length (characters)")                                                           \
    X(bool, IMIN_CASH, "IMIN_CASH", false, "iMin cash drawer")                                                                           \
    X(bool, IMIN_CASH_V2, "IMIN_CASH_V2", false, "iMin cash drawer (v2)")                                                                \
    X(std::string, KIOSK_BUFFER_LABEL, "KIOSK_BUFFER_LABEL", "Aprox Ready Time@", "Kiosk ready-time label")                              \
    X(bool, KITCHEN_PRINT_IN_CATEGORY_ORDER, "KITCHEN_PRINT_IN_CATEGORY_ORDER", false, "Kitchen print in category order")                \
    X(bool, KITCHENPRINTCASH, "KITCHENPRINTCASH", false, "Kitchen print on cash payment")                                                \
    X(bool, Line_Below_Category_Print, "Line_Below_Category_Print", true, "Line below each category")                                    \
    X(bool, NO_FOOTER_SPACING, "NO_FOOTER_SPACING", false, "No footer spacing")                                                          \
    X(std::string, PAGER_ON_KIOSK_LABEL, "PAGER_ON_KIOSK_LABEL", "Pager", "Pager label")                                                 \
    X(bool, PAYMENT_STATUS_IN_KIOSK_PRINT, "PAYMENT_STATUS_IN_KIOSK_PRINT", false, "Payment status on kiosk print")                      \
    X(std::string, PRINT_LETTER_FORMAT, "PRINT_LETTER_FORMAT", "NONE", "Print letter format")                                            \
    X(bool, PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER, "PRINT_ONLINE_ORDER_ON_KITCHEN_PRINTER", false, "Print online orders in the kitchen") \
    X(bool, print_short_id, "print_short_id", true, "Print short order ids")                                                             \
    X(bool, PRINT_VOID_ORDER, "PRINT_VOID_ORDER", false, "Print voided items")                                                           \
    X(std::string, PRINTER_RELAY, "PRINTER_RELAY", "NONE", "Printer relay")                                                              \
    X(std::string, PRINTER_RELAY_IP, "PRINTER_RELAY_IP", "NONE", "Printer relay address")                                                \
    X(bool, RELAY_PRINT_TO_SUB_POS, "RELAY_PRINT_TO_SUB_POS", false, "Relay prints to other terminals")                                  \
    X(bool, smart_pay_receipt, "smart_pay_receipt", false, "Eftpos Receipt Via POS (windcave & SmartPay)")                               \
    X(bool, SHORT_NAME_IN_KITCHENPRINT, "SHORT_NAME_IN_KITCHENPRINT", false, "Short names in kitchen print")                             \
    X(bool, ShowTotalNoOfItemsInKitchenPrint, "ShowTotalNoOfItemsInKitchenPrint", true, "Item total in kitchen print")                   \
    X(bool, SUB_CATEGORY_PRINT, "SUB_CATEGORY_PRINT", false, "Print sub-categories")                                                     \
    X(bool, ULTRA_BIG_ORDER_PRINT, "ULTRA_BIG_ORDER_PRINT", false, "Ultra big kitchen print")                                            \
    X(bool, VERY_BIG_ORDER_PRINT, "VERY_BIG_ORDER_PRINT", false, "Very big kitchen print")

namespace vorn::key {

// Expands the table with X replaced by the declaring macro, so the GROUP_CATEGORY row becomes
// VORN_DECLARE_SETTING(bool, GROUP_CATEGORY, "GROUP_CATEGORY", false, ...). Nothing stands between
// the rows, so that macro must end its own declaration and the listing macro must supply its own
// comma. A new row therefore reaches both results at once, but needs a trailing backslash unless
// it is the last, and no // comment, which would swallow the rows after it. The six SettingsKey
// names in PrintLetterFormat.h match bool rows here, so a rename has to be made in both places.
VORN_PRINTING_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry printingSettings[] = {VORN_PRINTING_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
