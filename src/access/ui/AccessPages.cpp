/*
 * Ties the lock route to a factory for its page; the factory holds app by reference, so app must
 * outlive the routes.
 */
#include "access/ui/AccessPages.h"

#include "access/AccessRoutes.h"
#include "access/ui/LockScreenPage.h"
#include "base/ui/RouteTable.h"

namespace vorn::ui {

void registerAccessPages(RouteTable& routes, AppServices& app) {
    routes.add(QString::fromLatin1(kLockRoute),
               [&app](const RouteEntry& e, QWidget* parent) { return new LockScreenPage(app, e, parent); });
}

}  // namespace vorn::ui
