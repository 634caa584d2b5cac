/*
 * Registers the factories that build the order pages when their routes are opened. Each factory
 * asks for the context at that moment, not at registration, so a route opened too early shows a
 * notice and opening it again later gives the real page. The till and kiosk routes share one
 * factory maker that differs only in the screen it passes.
 */
#include "orderlists/ui/OrderListPages.h"

#include <QLabel>

#include "base/Config.h"
#include "base/ui/RouteTable.h"
#include "orderlists/OrderListRoutes.h"
#include "orderlists/OrderListServices.h"
#include "orderlists/ui/OnlineOrdersPage.h"
#include "orderlists/ui/OrdersPage.h"

namespace vorn::ui {

namespace {
QWidget* notStarted() {
    auto* l =
        new QLabel(QStringLiteral("The orders are not available yet: the data service has not started.\n"
                                  "Restart the program if this stays."));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}
}  // namespace

void registerOrderListPages(RouteTable& routes, const OrderListServices& services) {
    // A copy: the pages are made long after the caller's services object may have gone.
    const OrderListServices s = services;
    auto orders = [s](OrdersScreen screen) {
        return [s, screen](const RouteEntry& e, QWidget* parent) -> QWidget* {
            OrderListContext* c = s.context ? s.context() : nullptr;
            if (!c) return notStarted();
            // The checks run in this order because the lookup needs an existing key. A missing,
            // textual or fractional initialTab gives 0; OrdersPage itself checks the range.
            const int tab = e.args.is_object() && e.args.contains("initialTab") && e.args["initialTab"].is_number_integer()
                                ? e.args["initialTab"].get<int>()
                                : 0;
            auto* page = new OrdersPage(s, *c, screen, Config::isRetail(), tab, parent);
            page->setRouteId(e.id);
            return page;
        };
    };
    routes.add(routes::kUnpaid, orders(OrdersScreen::Till));
    routes.add(routes::kKioskOrders, orders(OrdersScreen::Kiosk));
    routes.add(routes::kOnlineOrderList, [s](const RouteEntry& e, QWidget* parent) -> QWidget* {
        OrderListContext* c = s.context ? s.context() : nullptr;
        if (!c) return notStarted();
        return new OnlineOrdersPage(s, *c, e.id, parent);
    });
}

}  // namespace vorn::ui
