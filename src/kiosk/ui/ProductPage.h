#pragma once
// The kiosk product page: the picture and name, the quantity, the sizes, the modifier groups with their
// tiles, and the bar with the line's total, Cancel and "Add To Order" (or "Update Order").
#include <QWidget>
#include <memory>

#include "kiosk/ProductSetupState.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorn {
struct KioskUiServices;
struct RouteEntry;
}  // namespace vorn

namespace vorn::ui::kiosk {

struct KioskBroker;

class ProductPage : public QWidget {
    Q_OBJECT
public:
    ProductPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, int token, const RouteEntry& e, QWidget* parent = nullptr);
    ProductSetupState& state() { return *state_; }
    // "Add To Order" / "Update Order".
    void confirm();

protected:
    void resizeEvent(class QResizeEvent*) override;

private:
    void repaint();
    QWidget* modifierTile(const ModifiersObject& m, const ModifierCategoryObject& group, QWidget* parent);

    KioskUiServices& s_;
    std::shared_ptr<KioskBroker> broker_;
    int token_;
    int routeId_;
    std::unique_ptr<ProductSetupState> state_;
    QWidget* header_;
    QLabel* price_;
    QLabel* quantity_;
    QWidget* sizes_;
    QPushButton* customise_;
    QWidget* groups_;
    QVBoxLayout* groupCol_;
    QLabel* total_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn::ui::kiosk
