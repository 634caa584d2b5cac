#pragma once
// Settings of the self-service kiosk.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_KIOSK_SETTINGS(X)                                                                                \
    X(std::string, DISCAILMER_BODY, "DISCAILMER_BODY", "", "Disclaimer Body")                                 \
    X(std::string, KIOSK_BUFFER_TIM, "KIOSK_BUFFER_TIM", "0", "Kiosk buffer time")                            \
    X(std::string, KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP, "KIOSK_LAST_BUFFER_TIME_FETCHED_TIMESTAMP", "0", \
      "Kiosk buffer time fetched at")

namespace vorn::key {

VORN_KIOSK_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry kioskSettings[] = {VORN_KIOSK_SETTINGS(VORN_LIST_SETTING)};

// "KIOSK_HIDE_" + entity kind ("CATEGORY", "COMBO_CATEGORY") + entity id: hidden on the kiosk.
inline ComposedSetting<bool> kioskHide(std::string_view kind, std::string_view id) {
    return {"KIOSK_HIDE_" + std::string(kind) + std::string(id), false};
}

}  // namespace vorn::key
