#pragma once
// Settings of the catalogue queries and caches.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_CATALOGUE_SETTINGS(X)                                   \
    X(std::string, KIOSK_IMAGES, "KIOSK_IMAGES", "", "Kiosk images") \
    X(std::string, SIZES_TO_HIDE, "SIZES_TO_HIDE", "", "Sizes to hide")

namespace vorn::key {

VORN_CATALOGUE_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry catalogueSettings[] = {VORN_CATALOGUE_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
