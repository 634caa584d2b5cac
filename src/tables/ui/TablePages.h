#pragma once

namespace vorn {
struct TableServices;
}

namespace vorn::ui {

class RouteTable;

// The table screen, its two choosers (guests, tickets) and the booking screens. The pages are made from the services when
// their route opens; before the program runs the table screen says so.
void registerTablePages(RouteTable& routes, const TableServices& services);

}  // namespace vorn::ui
