#pragma once
// Settings of the orders screens.
#include <string>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label").
#define VORN_ORDERLISTS_SETTINGS(X) \
    X(bool, PRINT_BILL_ON_UNPAID_SCREEN, "PRINT_BILL_ON_UNPAID_SCREEN", true, "Print Bill on the unpaid orders screen")

namespace vorn::key {

VORN_ORDERLISTS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry orderlistsSettings[] = {VORN_ORDERLISTS_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key

namespace vorn::orderlists {

inline bool printBillOnUnpaidScreen(const Pref& pref) { return pref.get(key::PRINT_BILL_ON_UNPAID_SCREEN); }

}  // namespace vorn::orderlists
