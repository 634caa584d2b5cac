#pragma once

namespace vorn {
class AppServices;
class HomeCheck;
}  // namespace vorn

namespace vorn::ui {

class RouteTable;

// The shell's pages: splash, home router, login, terminal registration, staff PIN, the server lock and the
// code-patch page.
void registerShellPages(RouteTable& routes, AppServices& app, HomeCheck& home);

}  // namespace vorn::ui
