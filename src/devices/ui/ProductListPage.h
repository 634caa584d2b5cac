#pragma once
// The product list: every product with its "Visible" and "Active" switches, the search, the category
// and modifier lists behind the menu, the sync button, and a tap on a row opening its label dialog (or,
// in picker mode, answering the product).
#include <memory>

#include "devices/LabelPrintController.h"
#include "devices/ui/DevicePageServices.h"
#include "devices/ui/SwitchListPage.h"

namespace vorn::ui {

class ProductListPage : public SwitchListPage {
    Q_OBJECT
public:
    ProductListPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent);
    LabelPrintController* controller() const { return controller_.get(); }
    // Draws the current tab's rows from the controller's lists.
    void redraw();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void syncNow();
    void leave();

    DevicePageServices s_;
    int routeId_;
    bool picker_;
    std::unique_ptr<LabelPrintController> controller_;
};

}  // namespace vorn::ui
