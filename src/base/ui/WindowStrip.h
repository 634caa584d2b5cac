#pragma once

namespace vorn::ui {

// Room the window's top strip (full screen and the on-screen keyboard) takes at the left of every page's
// top bar: its 50-pixel gap and two finger-sized buttons. A page of any area keeps it free.
inline constexpr int kStripReserve = 50 + 44 + 8 + 44 + 16;

}  // namespace vorn::ui
