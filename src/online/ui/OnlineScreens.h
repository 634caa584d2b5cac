#pragma once
#include <QString>
#include <functional>

namespace vorn {
struct OnlineScreenServices;
}

namespace vorn::ui {

class RouteTable;

// The online-order screens: the orders screen with its tabs and drawer, the alert, the reminder, the
// reject-reason dialog, the selected-order panel, the orders in payment, the two settings pages and the
// accept panel. They run on the program's services, asked for per page (none before the program runs);
// `optionsRoute` is the settings area's route of the options page.
void registerOnlineScreens(RouteTable& routes, std::function<OnlineScreenServices*()> services, const QString& optionsRoute);

}  // namespace vorn::ui
