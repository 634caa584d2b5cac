#pragma once

namespace vorn {
struct KdsServices;
}

namespace vorn::ui {

class RouteTable;

// The kitchen display's home, its whole-ticket view and its settings. The pages are made from the services
// when their route opens; before the program runs they say so.
void registerKdsPages(RouteTable& routes, const KdsServices& services);

}  // namespace vorn::ui
