#pragma once
// The keys of the display's own box ("cus_dis"), which is not the terminal's settings store.
#include <string>

#include "base/Setting.h"

namespace vorn::customerdisplay::box {

inline constexpr Setting<std::string> kId{"KEY", "", "Display id"};
inline constexpr Setting<std::string> kAccount{"RES_ID", "", "Venue account, learnt from the cart"};
inline constexpr Setting<std::string> kAddress{"ADDRESS", "", "Cluster head's address, entered on the display"};
// What the display shows the event service: the back office gives it when the display is paired.
inline constexpr Setting<std::string> kToken{"EVENT_TOKEN", "", "Event service token, given when the display is paired"};

}  // namespace vorn::customerdisplay::box
