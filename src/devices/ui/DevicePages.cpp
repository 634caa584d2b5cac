#include "devices/ui/DevicePages.h"

#include <QLabel>

#include "base/ui/DialogTable.h"
#include "base/ui/RouteTable.h"
#include "devices/DevicesRoutes.h"
#include "devices/SerialPorts.h"
#include "devices/ui/LabelDialogPage.h"
#include "devices/ui/ProductListPage.h"
#include "devices/ui/VisibilityListPage.h"
#include "devices/ui/WeightDialogView.h"

namespace vorn::ui {

void registerDevicePages(RouteTable& routes, const DevicePageServices& services, const QString& productsRoute) {
    const DevicePageServices s = services;
    routes.add(productsRoute, [s](const RouteEntry& e, QWidget* parent) { return new ProductListPage(s, e, parent); });
    routes.add(routes::kProductLabel, [s](const RouteEntry& e, QWidget* parent) { return new LabelDialogPage(s, e, parent); });
    routes.add(routes::kCategoryListing, [s](const RouteEntry& e, QWidget* parent) {
        return new VisibilityListPage(VisibilityListPage::Kind::Categories, s, e, parent);
    });
    routes.add(routes::kModifierListing, [s](const RouteEntry& e, QWidget* parent) {
        return new VisibilityListPage(VisibilityListPage::Kind::Modifiers, s, e, parent);
    });
}

void addWeightDialog(DialogTable& dialogs, const DevicePageServices& services) {
    const DevicePageServices s = services;
    static SystemSerialPorts systemPorts;
    static UnavailableScaleChannel noChannel;
    static WeightValue noWeight;
    // Order entry asks for the weight by this dialog kind.
    dialogs.add(QStringLiteral("WeightDialog"), [s](Navigator& nav, const RouteEntry& e, QWidget* window) {
        return new WeightDialogView(nav, e, window, s.ports ? *s.ports : systemPorts, s.channel ? *s.channel : noChannel,
                                    s.weight ? *s.weight : noWeight);
    });
}

}  // namespace vorn::ui
