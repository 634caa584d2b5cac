#pragma once
// Settings of the shift page, the time clock and the terminal report.
#include <string>

#include "base/Pref.h"
#include "base/Setting.h"

// X(type, Identifier, "stored key", default, "label").
#define VORN_SHIFTS_SETTINGS(X)                                                                            \
    X(bool, PRINT_CASHUP_ON_START_SHIFT, "PRINT_CASHUP_ON_START_SHIFT", false, "Print the float count")    \
    X(bool, TIME_SHEET_VISIBILITY, "TIME_SHEET_VISIBILITY", false, "Time sheet on the time clock")         \
    X(bool, PaylaterTicketsVisibilityInTerminalReport, "PaylaterTicketsVisibilityInTerminalReport", false, \
      "Pay later tickets on the printed terminal report")                                                  \
    X(bool, CustomerPaylaterPaidTransactionVisibility, "CustomerPaylaterPaidTransactionVisibility", false, \
      "Customer account payments on the printed terminal report")

namespace vorn::key {

VORN_SHIFTS_SETTINGS(VORN_DECLARE_SETTING)
inline constexpr SettingEntry shiftsSettings[] = {VORN_SHIFTS_SETTINGS(VORN_LIST_SETTING)};

}  // namespace vorn::key
