/*
 * Fills the route table with a builder for each online-order screen. The builders run later, when
 * a route is opened: the wrapper made by page() asks for the services at that moment and either
 * builds the screen on them or shows a notice. The selected-order route also has to fetch its
 * ticket from the services by number, and closes itself when there is none to fetch.
 */
#include "online/ui/OnlineScreens.h"

#include <QLabel>
#include <QTimer>

#include "base/ui/RouteTable.h"
#include "online/OnlineRoutes.h"
#include "online/OnlineScreenServices.h"
#include "online/ui/OnlineOrderAccept.h"
#include "online/ui/OnlineOrderAlertDialog.h"
#include "online/ui/OnlineOrderPage.h"
#include "online/ui/OnlineOrderReminder.h"
#include "online/ui/OnlineOrderSelectedTile.h"
#include "online/ui/OnlineSettingsPages.h"
#include "online/ui/RejectReasonDialog.h"
#include "online/ui/SendKitchenPrint.h"

namespace vorn::ui {

namespace {
// The label is made without a parent, so the caller of the route's builder has to take it over.
QWidget* notStarted() {
    auto* l =
        new QLabel(QStringLiteral("The online orders are not available yet: the program's services have not started.\n"
                                  "Restart the program if this stays."));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}
}  // namespace

void registerOnlineScreens(RouteTable& routes, std::function<OnlineScreenServices*()> services, const QString& optionsRoute) {
    // Both functions are captured by value because the builders outlive this call. An empty
    // services function is tested first, since calling one would throw. The notice is not
    // remembered: opening the route again asks for the services anew.
    auto page = [services](auto make) {
        return [services, make](const RouteEntry& e, QWidget* parent) -> QWidget* {
            OnlineScreenServices* s = services ? services() : nullptr;
            if (!s) return notStarted();
            return make(*s, e, parent);
        };
    };
    routes.add(routes::kOnlineOrders,
               page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new OnlineOrderPage(s, e, p); }));
    routes.add(routes::kOnlineOrderAlert,
               page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new OnlineOrderAlertDialog(s, e, p); }));
    routes.add(routes::kOnlineOrderReminder,
               page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new OnlineOrderReminder(s, e, p); }));
    routes.add(routes::kOnlineRejectReason,
               page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new RejectReasonDialog(s.nav, e, p); }));
    routes.add(routes::kOnlineKitchenMessage,
               page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new SendKitchenPrint(s, e, p); }));
    // The return type is spelled out because the two returns give different widget types.
    routes.add(routes::kOnlineSelectedOrder, page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) -> QWidget* {
                   // The checks come before the read because get<int>() throws on a wrong type.
                   // {"ticket": 12} gives 12; a missing key or the text "12" gives 0.
                   const int n = e.args.is_object() && e.args.contains("ticket") && e.args["ticket"].is_number_integer()
                                     ? e.args["ticket"].get<int>()
                                     : 0;
                   std::optional<OnlineTicket> t = s.take(n);
                   // The close is put off to the event loop so that this builder can return its
                   // widget first. Tying the timer to p drops the close if p is destroyed before
                   // then. The navigator's address and the id are copied, as s and e are only
                   // references.
                   if (!t) {
                       // Handed over once: a page made again for the same route has no order to show.
                       QTimer::singleShot(0, p, [nav = &s.nav, id = e.id]() { nav->close(id); });
                       return new QLabel(QStringLiteral("This order is no longer open here."));
                   }
                   return new OnlineOrderSelectedTile(s, std::move(*t), e, p);
               }));
    routes.add(routes::kOnlineInProcessing,
               page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new OnlineOrderInProcessingListing(s, e, p); }));
    routes.add(routes::kOnlineOrderSettings,
               page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new OnlineOrderSettings(s, e, p); }));
    // With an empty route name the options page is not registered at all.
    if (!optionsRoute.isEmpty())
        routes.add(optionsRoute,
                   page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new OnlineOrderOptions(s, e, p); }));
    routes.add(routes::kOnlineOrderAccept,
               page([](OnlineScreenServices& s, const RouteEntry& e, QWidget* p) { return new OnlineOrderAccept(s, e, p); }));
}

}  // namespace vorn::ui
