#pragma once
#include <functional>

#include "shifts/ShiftServices.h"

namespace vorn::ui {

class RouteTable;

// Adds the shift page, the time clock, the forced clock-out and the void-unpaid dialogs, the drawer counts,
// the cash-up listing and preview, the cash movements, and the terminal report's stand-in. The services exist once the program runs; none: the page says so.
void registerShiftPages(RouteTable& routes, Navigator& nav, std::function<ShiftServices*()> services);

}  // namespace vorn::ui
