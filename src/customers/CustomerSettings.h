/*
 * Keeps the customer screens' settings in one X-macro list that is expanded twice: once to declare
 * each key, once to fill customerSettings, so a line added to the list reaches both.
 * HttpPlaceSearch takes its key and its address from these entries.
 */
#pragma once
// Settings of the customer screens.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label").
#define VORN_CUSTOMER_SETTINGS(X)                                                                                                    \
    X(bool, DISABLE_CUSTOMER_SEARCH_ON_ADD_CUSTOMER, "DISABLE_CUSTOMER_SEARCH_ON_ADD_CUSTOMER", false, "No suggestions in the form") \
    X(std::string, PLACES_API_KEY, "PLACES_API_KEY", "", "Place search key")                                                         \
    X(std::string, PLACES_URL, "PLACES_URL", "https://maps.googleapis.com/maps/api/place/", "Place search address")

namespace vorn::key {

VORN_CUSTOMER_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry customerSettings[] = {VORN_CUSTOMER_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
