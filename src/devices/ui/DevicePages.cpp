#include "devices/ui/DevicePages.h"

#include <QLabel>

#include "base/ui/DialogTable.h"
#include "base/ui/RouteTable.h"
#include "devices/DevicesRoutes.h"
#include "devices/SerialPorts.h"
#include "devices/ui/DrawerSettingsPage.h"
#include "devices/ui/LabelDialogPage.h"
#include "devices/ui/PrintOptionsPage.h"
#include "devices/ui/PrinterListingPage.h"
#include "devices/ui/PrinterSettingPage.h"
#include "devices/ui/ProductPickerPage.h"
#include "devices/ui/ProductListPage.h"
#include "devices/ui/VisibilityListPage.h"
#include "devices/ui/WeightDialogView.h"
#include "shared/DialogKinds.h"

namespace vorn::ui {

void registerDevicePages(RouteTable& routes, const DevicePageServices& services, const QString& productsRoute,
                         const QString& printOptionsRoute) {
    // The lambdas capture this copy by value, since the caller's struct may be gone when a page
    // opens. Its nav and pref are still references, so both must outlive the tables.
    const DevicePageServices s = services;
    routes.add(productsRoute, [s](const RouteEntry& e, QWidget* parent) { return new ProductListPage(s, e, parent); });
    routes.add(routes::kProductLabel, [s](const RouteEntry& e, QWidget* parent) { return new LabelDialogPage(s, e, parent); });
    routes.add(routes::kCategoryListing, [s](const RouteEntry& e, QWidget* parent) {
        return new VisibilityListPage(VisibilityListPage::Kind::Categories, s, e, parent);
    });
    routes.add(routes::kModifierListing, [s](const RouteEntry& e, QWidget* parent) {
        return new VisibilityListPage(VisibilityListPage::Kind::Modifiers, s, e, parent);
    });
    // The header defaults this route to empty, which leaves out the options page alone; the
    // printer and drawer pages below are added regardless.
    if (!printOptionsRoute.isEmpty())
        routes.add(printOptionsRoute, [s](const RouteEntry& e, QWidget* parent) { return new PrintOptionsPage(s, e, parent); });
    routes.add(routes::kPrinterListing, [s](const RouteEntry& e, QWidget* parent) { return new PrinterListingPage(s, e, parent); });
    routes.add(routes::kPrinterSetting, [s](const RouteEntry& e, QWidget* parent) { return new PrinterSettingPage(s, e, parent); });
    routes.add(routes::kPrinterProducts, [s](const RouteEntry& e, QWidget* parent) { return new ProductPickerPage(s, e, parent); });
    routes.add(routes::kDrawerSettings, [s](const RouteEntry& e, QWidget* parent) { return new DrawerSettingsPage(s, e, parent); });
}

void addWeightDialog(DialogTable& dialogs, const DevicePageServices& services) {
    const DevicePageServices s = services;
    // Static because open dialogs refer to them after this function has returned. They are shared
    // by all dialogs that lack the real service, so noWeight carries its value from one opening to
    // the next.
    static SystemSerialPorts systemPorts;
    static UnavailableScaleChannel noChannel;
    static WeightValue noWeight;
    // Order entry asks for the weight by this dialog kind.
    dialogs.add(QString::fromLatin1(dialogkind::kWeight), [s](Navigator& nav, const RouteEntry& e, QWidget* window) {
        // Each service is replaced on its own: with ports set but channel null, the dialog gets
        // the real ports and noChannel.
        return new WeightDialogView(nav, e, window, s.ports ? *s.ports : systemPorts, s.channel ? *s.channel : noChannel,
                                    s.weight ? *s.weight : noWeight);
    });
}

}  // namespace vorn::ui
