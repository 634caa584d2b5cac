#pragma once
// The label dialog of one product over the product list: the price (saved when "Print" is pressed or
// the dialog closes), the name, price and barcode switches, the unit, the printer and the copies.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "devices/LabelPrintController.h"
#include "devices/ProductLabelState.h"
#include "devices/ui/DevicePageServices.h"

class QLabel;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vorn::ui {

class LabelDialogPage : public QWidget {
    Q_OBJECT
public:
    LabelDialogPage(const DevicePageServices& services, const RouteEntry& entry, QWidget* parent);
    ~LabelDialogPage() override;
    ProductLabelState* state() const { return state_.get(); }
    void print();
    void close();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void take();
    DevicePageServices s_;
    int routeId_;
    std::unique_ptr<LabelPrintController> controller_;
    std::unique_ptr<ProductLabelState> state_;
    QWidget* card_ = nullptr;
    QLineEdit *price_ = nullptr, *copies_ = nullptr;
    QCheckBox *name_ = nullptr, *priceSwitch_ = nullptr, *barcode_ = nullptr, *receipt_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLabel* note_ = nullptr;
    bool closed_ = false, warned_ = false;
};

}  // namespace vorn::ui
