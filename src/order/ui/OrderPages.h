#pragma once
// The order screen's pages: "/order" (dine-in, takeout, delivery, bar, pick-up) and "/order/retail", and
// the titled stand-in for an order feature still to come.
//
//   OrderPageServices s{app.nav, app.pref, [&app] { return app.program ? ... : std::nullopt; }};
//   s.routes.unpaid = routes::kUnpaid;  // the screens of other areas, by route name
//   registerOrderPages(routes, std::move(s));
#include <QString>
#include <functional>
#include <optional>

#include "order/ui/OrderPageServices.h"

namespace vorn::ui {

class RouteTable;

void registerOrderPages(RouteTable& routes, OrderPageServices services);

}  // namespace vorn::ui
