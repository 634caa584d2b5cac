#pragma once

namespace vorn {
struct TableServices;
}

namespace vorn::ui {

class RouteTable;

// The table screen and its two choosers (guests, tickets). The pages are made from the services when
// their route opens; before the program runs the table screen says so.
void registerTablePages(RouteTable& routes, const TableServices& services);

}  // namespace vorn::ui
