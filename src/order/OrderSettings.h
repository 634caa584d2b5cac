/*
 * Turns one table of order screen settings into typed keys in vorn::key. VORN_ORDER_SETTINGS holds
 * a row per setting and takes the name of another macro, which it applies to each row. It is
 * expanded twice, once to declare the settings and once to list them in orderSettings, so a new
 * row reaches both places from a single edit. Code then reads a value through its key, as
 * voidWholeTicket does with VOID_REASON_MANDATORY. The two functions at the end build keys that
 * depend on an order type or a category; those are not part of orderSettings.
 */
#pragma once
// Settings of the order screen: layout, what adding a product asks, the payment buttons.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"
#include "shared/SharedSettings.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_ORDER_SETTINGS(X)                                                                             \
    X(bool, ALERT_ON_DECLINED_PAYMENTS, "ALERT_ON_DECLINED_PAYMENTS", false, "Alert on declined payments") \
    X(bool, ALERT_ON_FASTCASH, "ALERT_ON_FASTCASH", false, "Confirm fast cash payments")                   \
    X(bool, AUTO_MODIFIER, "AUTO_MODIFIER", false, "Open modifiers on adding a product")                   \
    X(bool, AUTO_PRICE_TAG_POPUP, "AUTO_PRICE_TAG_POPUP", false, "Ask for a price tag")                    \
    X(bool, bar_mode, "bar_mode", false, "Bar mode")                                                       \
    X(bool, CAS_BARCODE, "CAS_BARCODE", false, "Barcode scale labels")                                     \
    X(std::string, CATEGORY_BUTTON_HEIGHT, "CATEGORY_BUTTON_HEIGHT", "100", "Category button height")      \
    X(std::string, CATEGORY_NAME, "CATEGORY_NAME", "16", "Category name size")                             \
    X(std::string, COMBO_NAME, "COMBO_NAME", "16", "Combo name size")                                      \
    X(bool, COMBO_VISIBILITY, "COMBO_VISIBILITY", false, "Show combos")                                    \
    X(bool, CUSTOMER_DISPLAY, "CUSTOMER_DISPLAY", false, "Customer display")                               \
    X(bool, EFTPOSENABLE, "EFTPOSENABLE", true, "Verifone terminal")                                       \
    X(bool, ENLARDED_SUB_CATEGORY, "ENLARDED_SUB_CATEGORY", false, "Enlarged sub-categories")              \
    X(std::string, ENLARDED_SUB_CATEGORY_DOUBLE_HEIGHT, "ENLARDED_SUB_CATEGORY_DOUBLE_HEIGHT", "100",      \
      "Enlarged sub-category double height")                                                               \
    X(std::string, ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT, "ENLARDED_SUB_CATEGORY_SINGLE_HEIGHT", "70",       \
      "Enlarged sub-category single height")                                                               \
    X(bool, FAST_CASH, "FAST_CASH", false, "Fast cash")                                                    \
    X(bool, GRIDSTYLECATEGORY, "GRIDSTYLECATEGORY", true, "Categories as a grid")                          \
    X(bool, HIDE_SUBCATEGORY_ALL, "HIDE_SUBCATEGORY_ALL", false, "Hide the All sub-category")              \
    X(bool, INHIBIT_MODIFIER_ADDED, "INHIBIT_MODIFIER_ADDED", false, "Keep modifier lines apart")          \
    X(bool, MERGE_ORDER, "MERGE_ORDER", false, "Merge equal order lines")                                  \
    X(std::string, MODIFIER_COLUMNS, "MODIFIER_COLUMNS", "5", "Modifier columns")                          \
    X(bool, MODIFIER_FORCE_SELECTION, "MODIFIER_FORCE_SELECTION", false, "Force modifier selection")       \
    X(bool, MODIFIER_VALIDATION, "MODIFIER_VALIDATION", false, "Validate modifiers")                       \
    X(bool, NewProductView, "NewProductView", false, "New product view")                                   \
    X(bool, PAGER_ON_POS, "PAGER_ON_POS", false, "Ask for a pager")                                        \
    X(std::string, PRODUCT_COLUMNS, "PRODUCT_COLUMNS", "5", "Product columns")                             \
    X(std::string, PRODUCT_NAME, "PRODUCT_NAME", "16", "Product name size")                                \
    X(bool, SHOW_IMAGES, "SHOW_IMAGES", false, "Show product images")                                      \
    X(bool, SHOW_LOGOUT_BUTTON, "SHOW_LOGOUT_BUTTON", false, "Show the logout button")                     \
    X(bool, SHOW_PRODUCT_SHORT_NAME, "SHOW_PRODUCT_SHORT_NAME", false, "Show product short names")         \
    X(bool, SHOW_PROMO_CHECK, "SHOW_PROMO_CHECK", false, "Show the promotion check")                       \
    X(bool, PROMO_AUTO_APPLY_OFF, "PROMO_AUTO_APPLY_OFF", false, "Promotions not applied by themselves")   \
    X(std::string, PROMO_EXCLUSIONS, "PROMO_EXCLUSIONS", "", "Promotions left out")                        \
    X(bool, SUB_CATEGORY_TWO_LINE, "SUB_CATEGORY_TWO_LINE", false, "Sub-categories on two lines")          \
    X(bool, SUBMITTED_ORDER_EDITABLE, "SUBMITTED_ORDER_EDITABLE", false, "Submitted orders editable")      \
    X(bool, VOID_REASON_MANDATORY, "VOID_REASON_MANDATORY", false, "Void reason required")

namespace vorn::key {

// Both macros handed to the table must take the same five arguments in the same order. The stored
// key is what saved values are found by, so changing it in a row cuts that setting off from them
// and leaves the default, while the label can change freely. Sizes and column counts are text,
// such as "100" or "5", and need converting before any arithmetic. Each row but the last ends in a
// backslash, and a // comment within the table would swallow the rows after it, because lines are
// joined before comments are removed.
VORN_ORDER_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry orderSettings[] = {VORN_ORDER_SETTINGS(VORN_LIST_SETTING)};

// Composed keys: the parts are joined with no separator.

// order type ("dining", "delivery", "bar", "takeout", "PICKUP", "retail") + "PAGER_ON_POS": ask for a pager
// number for that order type, when "PAGER_ON_POS" is on.
inline ComposedSetting<bool> pagerOnPos(std::string_view orderType) { return {std::string(orderType) + "PAGER_ON_POS", false}; }
// "PRICETAG_DEFAULT" + "BAR_CATEGORY" / "DINE-IN_CATEGORY" / "TAKEOUT_CATEGORY" / "DELIVERY_CATEGORY": the
// default price tag of that order type.
inline ComposedSetting<std::string> priceTagDefault(std::string_view categoryKey) {
    // categoryKey becomes a std::string first, since a literal and a string_view cannot be joined
    // with + directly. "DINE-IN_CATEGORY" gives "PRICETAG_DEFAULTDINE-IN_CATEGORY", with the
    // hyphen kept: a composed key has no identifier to fit. The category is not checked, so a
    // misspelt one simply names another key.
    return {"PRICETAG_DEFAULT" + std::string(categoryKey), ""};
}

}  // namespace vorn::key
