#pragma once

namespace vorn {
struct TableServices;
}

namespace vorn::ui {

class RouteTable;

// The booking screens (month, day timeline, day-wise list, form, the back office's list and its day) with
// the dialogs they open. The pages are made from the services when their route opens.
void registerBookingPages(RouteTable& routes, const TableServices& services);

}  // namespace vorn::ui
