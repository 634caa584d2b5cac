/*
 * Ties three routes to functions that build their pages when called, each holding its own copy of
 * the services. The home and whole-ticket pages need a live context and give way to a plain notice
 * without one; the settings page does not.
 */
#include "kds/ui/KdsPages.h"

#include <QLabel>

#include "base/ui/RouteTable.h"
#include "kds/KdsRoutes.h"
#include "kds/KdsServices.h"
#include "kds/ui/KdsHomePage.h"
#include "kds/ui/KdsSettingsPage.h"
#include "kds/ui/WholeItemPage.h"

namespace vorn::ui {

namespace {

QWidget* notStarted() {
    auto* l =
        new QLabel(QStringLiteral("The kitchen display is not available yet: the data service has not started.\n"
                                  "Restart the program if this stays."));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

}  // namespace

void registerKdsPages(RouteTable& routes, const KdsServices& services) {
    // A copy: the pages are made long after the caller's services object may have gone.
    const KdsServices s = services;
    // The context is asked for at each call, not at registration; an unset function and a null
    // answer both lead to the notice.
    routes.add(routes::kKds, [s](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KdsContext* c = s.context ? s.context() : nullptr;
        if (!c) return notStarted();
        return new KdsHomePage(s, *c, e, parent);
    });
    routes.add(routes::kKdsTicket, [s](const RouteEntry& e, QWidget* parent) -> QWidget* {
        KdsContext* c = s.context ? s.context() : nullptr;
        if (!c) return notStarted();
        return new WholeItemPage(s, *c, e, parent);
    });
    routes.add(routes::kKdsSettings, [s](const RouteEntry& e, QWidget* parent) -> QWidget* { return new KdsSettingsPage(s, e, parent); });
}

}  // namespace vorn::ui
