#pragma once
// The settings the shift area reads, each with its default in one place.
#include "base/Pref.h"
#include "base/PrefKeys.h"

namespace vorn::shiftkeys {

inline bool shiftOption(const Pref& pref) { return pref.get(key::SHIFT_OPTION, false); }
inline bool mainTerminal(const Pref& pref) { return pref.get(key::MARK_AS_MAIN_TERMINAL, false); }
inline bool timeSheetVisible(const Pref& pref) { return pref.get(key::TIME_SHEET_VISIBILITY, false); }
inline bool autoLogout(const Pref& pref) { return pref.get(key::AUTO_LOGOUT, false); }

}  // namespace vorn::shiftkeys
