/*
 * One macro list describes the kiosk's settings a row at a time: type, identifier, stored key,
 * default and label. The list is expanded twice below, first to declare the settings and then to
 * fill the array kioskSettings, so a new row reaches both without a second edit. Numbers such as
 * the idle return's seconds and the category height are kept as text, which leaves parsing and
 * range checks to the code that reads them. The show/hide marks stand outside the list because
 * their keys are put together at run time from an entity's kind and id.
 */
#pragma once
// Settings of the self-service kiosk.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_KIOSK_SETTINGS(X)                                                                                             \
    X(bool, AUTO_BACK_NAV_SELFKIOSK, "AUTO_BACK_NAV_SELFKIOSK", true, "Auto back nav in selfkiosk")                        \
    X(std::string, AUTO_BACK_NAV_SELFKIOSK_DURATION, "AUTO_BACK_NAV_SELFKIOSK_DURATION", "60", "Duration")                 \
    X(bool, CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS, "CUSTOMISE_BUTTON_IN_KIOSK_PRODUCTS", false,                               \
      "Hide modifiers in kiosk under customise button")                                                                    \
    X(std::string, DISCAILMER_BODY, "DISCAILMER_BODY", "", "Disclaimer Body")                                              \
    X(std::string, DISCAILMER_HEADING, "DISCAILMER_HEADING", "", "Disclaimer Heading")                                     \
    X(bool, EFTPOS_ON_KIOSK, "EFTPOS_ON_KIOSK", true, "EFTPOS on kiosk enable")                                            \
    X(bool, KIOSK_BUFFER_TIME_USAGE, "KIOSK_BUFFER_TIME_USAGE", false, "Kiosk Buffer Time ")                               \
    X(std::string, KIOSK_SELECTED_PRODUCTS, "KIOSK_SELECTED_PRODUCTS", "", "Suggested Products")                           \
    X(bool, NEW_ORDER_ON_KIOSK_NOTIFICATION, "NEW_ORDER_ON_KIOSK_NOTIFICATION", false, "Enable New Order Notification")    \
    X(bool, PAGER_ON_KIOSK, "PAGER_ON_KIOSK", false, "Enable Pager")                                                       \
    X(bool, PAY_AT_COUNTER, "PAY_AT_COUNTER", false, "Allow Payment at Counter on Kisok Orders")                           \
    X(std::string, SELF_KIOSK_LINE_ONE, "SELF_KIOSK_LINE_ONE", "Thank You ! ", "Line One")                                 \
    X(std::string, SELF_KIOSK_LINE_THREE_TEXT, "SELF_KIOSK_LINE_THREE_TEXT", "Successfully Placed", "Line Three")          \
    X(std::string, SELF_KIOSK_LINE_TWO_TEXT, "SELF_KIOSK_LINE_TWO_TEXT", "Your Order Has Been", "Line Two")                \
    X(std::string, KIOSK_BUFFER_TIM, "KIOSK_BUFFER_TIM", "0", "Kiosk buffer time")                                         \
    X(std::string, KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP, "KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP", "0",              \
      "Kiosk buffer time fetched at")                                                                                      \
    X(bool, KIOSK_PRODUCT_TITLE_IN_THREE_LINE, "KIOSK_PRODUCT_TITLE_IN_THREE_LINE", false, "Product title in three lines") \
    X(bool, SHOW_PRODUCT_PRICING_KIOSK, "SHOW_PRODUCT_PRICING_KIOSK", true, "Show product pricing")                        \
    X(std::string, KIOSK_CATEGORY_HEIGHT, "KIOSK_CATEGORY_HEIGHT", "60", "Category height")

namespace vorn::key {

// Each row becomes a name in vorn::key, so an identifier must be unique across every settings list
// that declares into this namespace. The array below takes its length from the same rows and has
// no count to keep up to date.
VORN_KIOSK_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry kioskSettings[] = {VORN_KIOSK_SETTINGS(VORN_LIST_SETTING)};

// "KIOSK_HIDE_" + entity kind ("CATEGORY", "COMBO_CATEGORY") + entity id: hidden on the kiosk.
inline ComposedSetting<bool> kioskHide(std::string_view kind, std::string_view id) {
    // The parts are joined without a separator: "CATEGORY" with "12" gives
    // "KIOSK_HIDE_CATEGORY12", while "COMBO_CATEGORY" with "12" gives
    // "KIOSK_HIDE_COMBO_CATEGORY12", so equal ids of the two kinds stay apart. The default false
    // means an entity with no stored mark is shown.
    return {"KIOSK_HIDE_" + std::string(kind) + std::string(id), false};
}

}  // namespace vorn::key
