#pragma once
// The printer's product picker: the printer's categories and chosen products, a category and
// subcategory filter, the search, and a ticked list; it answers the chosen ids.
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "devices/ui/DevicePageServices.h"

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace vorn {
class LabelPrintController;
class ProductPickerState;
}  // namespace vorn

namespace vorn::ui {

class ProductPickerPage : public QWidget {
    Q_OBJECT
public:
    ProductPickerPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent);
    ~ProductPickerPage() override;
    ProductPickerState* state() const { return state_.get(); }
    // Closes the page answering the chosen ids.
    void answer();
    void redraw();

private:
    DevicePageServices s_;
    int routeId_;
    std::unique_ptr<LabelPrintController> products_;
    std::unique_ptr<ProductPickerState> state_;
    QVBoxLayout* categories_ = nullptr;
    QVBoxLayout* chips_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* subcategory_ = nullptr;
};

}  // namespace vorn::ui
