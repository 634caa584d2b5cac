#pragma once
// The kiosk's combo pages: the steps in which a combo is put together, and the offer of the combos a
// product can be upgraded to.
#include <QWidget>
#include <memory>

#include "kiosk/ComboStepsState.h"

class QLabel;
class QHBoxLayout;

namespace vorn {
struct KioskUiServices;
struct RouteEntry;
}  // namespace vorn

namespace vorn::ui::kiosk {

struct KioskBroker;
class TileGrid;

class ComboPage : public QWidget {
    Q_OBJECT
public:
    ComboPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, int token, const RouteEntry& e, QWidget* parent = nullptr);
    ComboStepsState& state() { return *state_; }
    TileGrid* grid() const { return grid_; }
    void repaint();

private:
    // The current group's offered products (those the grid shows, the category filter applied).
    std::vector<ProductObject> offered(bool filtered);
    void run(QCoro::Task<void> step);

    KioskUiServices& s_;
    std::shared_ptr<KioskBroker> broker_;
    int token_;
    int routeId_;
    std::unique_ptr<ComboStepsState> state_;
    QLabel* price_;
    QLabel* heading_;
    QWidget* steps_;
    QHBoxLayout* stepRow_;
    QWidget* cats_;
    QHBoxLayout* catRow_;
    TileGrid* grid_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class ComboOfferPage : public QWidget {
    Q_OBJECT
public:
    ComboOfferPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, int token, const RouteEntry& e, QWidget* parent = nullptr);

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn::ui::kiosk
