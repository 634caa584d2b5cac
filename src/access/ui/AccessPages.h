#pragma once

namespace vorn {
class AppServices;
}

namespace vorn::ui {

class RouteTable;

// The staff PIN page, over the shell's services.
void registerAccessPages(RouteTable& routes, AppServices& app);

}  // namespace vorn::ui
