#pragma once
#include <functional>

namespace vorn {
struct KioskUiServices;
}

namespace vorn::ui {

class RouteTable;

// The self-ordering kiosk's pages: the landing page (the kiosk's home), the menu, product, combo, combo
// offer, cart, suggestions, payment choice, pager and order-placed pages. They are made from the program's
// kiosk services when their route opens; before the program runs they say so. The first landing page
// installs the page hosts into the kiosk's ports.
void registerKioskPages(RouteTable& routes, std::function<KioskUiServices*()> services);

}  // namespace vorn::ui
