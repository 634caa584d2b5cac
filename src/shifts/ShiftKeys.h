/*
 * Gives the shift code named yes/no reads of four settings; each call asks the settings object
 * again, so a changed setting counts from the next call.
 */
#pragma once
// The settings the shift area reads, by name.
#include "access/AccessSettings.h"
#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "shifts/ShiftSettings.h"

namespace vorn::shiftkeys {

inline bool shiftOption(const Pref& pref) { return pref.get(key::SHIFT_OPTION); }
inline bool mainTerminal(const Pref& pref) { return pref.get(key::MARK_AS_MAIN_TERMINAL); }
inline bool timeSheetVisible(const Pref& pref) { return pref.get(key::TIME_SHEET_VISIBILITY); }
inline bool autoLogout(const Pref& pref) { return pref.get(key::AUTO_LOGOUT); }

}  // namespace vorn::shiftkeys
