#pragma once
// The product list with its visibility switches, the label dialog, the category and modifier lists,
// and the weight dialog drawn over the order screen.
#include <QString>
#include <functional>

#include "devices/ui/DevicePageServices.h"

namespace vorn::ui {

class RouteTable;
class DialogTable;

// Adds the product list under `productsRoute` (the settings home's "Products"), the label dialog, the
// two visibility lists, the print options under `printOptionsRoute` ("Printers & Settings") and the
// printer, product picker and drawer pages behind it.
void registerDevicePages(RouteTable& routes, const DevicePageServices& services, const QString& productsRoute,
                         const QString& printOptionsRoute = {});
// The weight dialog as the view of order entry's "dialog:WeightDialog".
void addWeightDialog(DialogTable& dialogs, const DevicePageServices& services);

}  // namespace vorn::ui
