#pragma once

namespace vorn {
struct OrderListServices;
}

namespace vorn::ui {

class RouteTable;

// The till's orders screen, the kiosk's listing and the online orders page. Before the program runs
// they say so.
void registerOrderListPages(RouteTable& routes, const OrderListServices& services);

}  // namespace vorn::ui
