#pragma once
// The settings the order lists read, with their defaults, in one place.
#include "base/Pref.h"
#include "base/PrefKeys.h"

namespace vorn::orderlists {

inline bool printBillOnUnpaidScreen(const Pref& pref) { return pref.get(key::PRINT_BILL_ON_UNPAID_SCREEN, true); }

}  // namespace vorn::orderlists
