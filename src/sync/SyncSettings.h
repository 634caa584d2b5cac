#pragma once
// Bookkeeping of the downloads.
#include <string>
#include <string_view>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label"); a "-" in a stored key becomes "_" in its identifier.
#define VORN_SYNC_SETTINGS(X)                                         \
    X(bool, laterSynced, "laterSynced", false, "Later download done") \
    X(bool, PREFDOWN, "PREFDOWN", false, "Settings downloaded")       \
    X(bool, COMPLETE_DATA_DOWNSYNC, "COMPLETE_DATA_DOWNSYNC", false, "Sales history downloaded")

namespace vorn::key {

VORN_SYNC_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry syncSettings[] = {VORN_SYNC_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
