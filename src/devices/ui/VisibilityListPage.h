#pragma once
// The category list (switches on for hidden and for inactive) or the modifier list (switch on for
// visible), each with its search and its "Active" and "Inactive" tabs.
#include <memory>

#include "devices/VisibilityLists.h"
#include "devices/ui/DevicePageServices.h"
#include "devices/ui/SwitchListPage.h"

namespace vorn::ui {

class VisibilityListPage : public SwitchListPage {
    Q_OBJECT
public:
    enum class Kind { Categories, Modifiers };
    VisibilityListPage(Kind kind, const DevicePageServices& services, const RouteEntry& entry, QWidget* parent);
    void redraw();

private:
    Kind kind_;
    std::unique_ptr<CategoryListingController> categories_;
    std::unique_ptr<ModifierListingController> modifiers_;
};

}  // namespace vorn::ui
