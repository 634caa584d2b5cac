/*
 * Ties the settings routes to factories that build their pages, and opens web addresses in the
 * desktop's browser. Registration only stores the factories; a page is made when one of them is
 * called with the route's entry and a parent widget. The factories share one copy of the services.
 */
#include "settings/ui/SettingsPages.h"

#include <QDesktopServices>

#include "base/ui/RouteTable.h"
#include "core/NetGuard.h"
#include "settings/SettingsRoutes.h"
#include "settings/ui/AdminCodePage.h"
#include "settings/ui/AdminToolsPage.h"
#include "settings/ui/ClusterHeadPage.h"
#include "settings/ui/DiagnosisPage.h"
#include "settings/ui/DisplayPicturesPage.h"
#include "settings/ui/OptionsPage.h"
#include "settings/ui/SearchPage.h"
#include "settings/ui/SettingsHomePage.h"
#include "settings/ui/TilePagesUi.h"

namespace vorn::ui {

// The guard is asked first, and a refused address never reaches the desktop. True means the
// desktop took the request, not that the page loaded.
bool DesktopBrowser::open(const QUrl& url) {
    if (!NetGuard::allow(url, QStringLiteral("browser"))) return false;
    return QDesktopServices::openUrl(url);
}

void registerSettingsPages(RouteTable& routes, SettingsPageServices services) {
    // The factories are kept after this function returns, so each holds a share of the services
    // instead of a reference to the parameter.
    auto s = std::make_shared<SettingsPageServices>(std::move(services));
    // Static because the diagnosis factory hands out its address long after this call has ended.
    static DesktopBrowser desktop;
    routes.add(routes::kSettings,
               [s](const RouteEntry& e, QWidget* parent) { return new SettingsHomePage(s->settings, e.id, false, parent); });
    routes.add(routes::kGeneralSettings,
               [s](const RouteEntry& e, QWidget* parent) { return new SettingsHomePage(s->settings, e.id, true, parent); });
    routes.add(routes::kSettingsSearch, [s](const RouteEntry& e, QWidget* parent) { return new SearchPage(s->settings, e.id, parent); });
    routes.add(routes::kAdminCode, [s](const RouteEntry& e, QWidget* parent) { return new AdminCodePage(s->settings, e, parent); });
    routes.add(routes::kAdminTools, [s](const RouteEntry& e, QWidget* parent) { return new AdminToolsPage(s->settings, e, parent); });
    routes.add(routes::kClusterHead, [s](const RouteEntry& e, QWidget* parent) { return new ClusterHeadPage(s->settings, e, parent); });
    const std::pair<QString, OptionPage (*)()> options[] = {
        {routes::kShiftOptions, &shiftOptionsPage},  {routes::kScreenOptions, &screenOptionsPage}, {routes::kDineInTable, &dineInPage},
        {routes::kOrderSettings, &orderOptionsPage}, {routes::kAddOnFeatures, &addOnPage},
    };
    // `page` is a function pointer copied into the factory, so the option list is built anew at
    // each opening.
    for (const auto& [route, page] : options)
        routes.add(route, [s, page](const RouteEntry& e, QWidget* parent) { return new OptionsPage(s->settings, page(), e, parent); });
    routes.add(routes::kPriceTag, [s](const RouteEntry& e, QWidget* parent) { return new PriceTagPage(s->settings, e, parent); });
    routes.add(routes::kCategoryGrouping,
               [s](const RouteEntry& e, QWidget* parent) { return new CategoryGroupingPage(s->settings, e, parent); });
    routes.add(routes::kDisplayPictures,
               [s](const RouteEntry& e, QWidget* parent) { return new DisplayPicturesPage(s->settings, e, parent); });
    routes.add(routes::kDiagnosis, [s](const RouteEntry& e, QWidget* parent) {
        // The fallbacks are chosen at each opening, not at registration. Calling an empty
        // connectivity function would throw, hence the test. lookup and browser are plain
        // pointers, so their objects must live as long as the routes can be opened.
        return new DiagnosisPage(s->settings, e, s->diagnosis, s->lookup ? *s->lookup : HostLookup::system(),
                                 s->connectivity ? s->connectivity() : nullptr, s->browser ? s->browser : &desktop, parent);
    });
}

}  // namespace vorn::ui
