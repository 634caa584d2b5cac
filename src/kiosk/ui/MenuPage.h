#pragma once
// The kiosk's menu page: the rail of combo categories and categories, the grid of the entry chosen or of
// the search, the bar with the cart's lines and total, Cancel and "View My Orders", and the staff's
// hidden gestures (each behind the staff PIN).
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "kiosk/KioskMenuState.h"
#include "kiosk/ui/KioskTiles.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace vorn {
struct KioskUiServices;
struct RouteEntry;
}  // namespace vorn

namespace vorn::ui {
class OnScreenKeyboard;
}

namespace vorn::ui::kiosk {

struct KioskBroker;
class TileGrid;

class MenuPage : public QWidget {
    Q_OBJECT
public:
    MenuPage(KioskUiServices& s, std::shared_ptr<KioskBroker> broker, const RouteEntry& e, QWidget* parent = nullptr);
    ~MenuPage() override;
    KioskMenuState& state() { return *state_; }
    TileGrid* grid() const { return grid_; }
    QLineEdit* searchField() const { return search_; }
    OnScreenKeyboard* keyboard() const { return keyboard_; }
    QPushButton* homeButton() const { return home_; }
    QWidget* totalArea() const { return totalArea_; }
    // The staff's gestures (the Home button's long press, the total's seventh tap), for tests too.
    void editModeGesture();
    void settingsGesture();
    void totalTapped();
    void cancel();
    void viewOrders();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(class QResizeEvent*) override;

private:
    void repaint();
    void buildRail();
    void buildChips();
    void buildGrid();
    void showKeyboard(bool on);
    void placeKeyboard();
    void openProduct(const ProductObject& p);
    void openCombo(const ComboObject& c);

    KioskUiServices& s_;
    std::shared_ptr<KioskBroker> broker_;
    int routeId_;
    std::unique_ptr<KioskMenuState> state_;
    QWidget* body_;
    QVBoxLayout* rail_;
    QWidget* railBox_;
    QLabel* title_;
    QWidget* chips_;
    QHBoxLayout* chipRow_;
    TileGrid* grid_;
    QLineEdit* search_;
    OnScreenKeyboard* keyboard_;
    QPushButton* home_;
    QWidget* totalArea_;
    QLabel* lines_;
    QLabel* total_;
    QTimer homeLong_;
    QTimer homeHold_;
    QPoint pressAt_;
    bool longFired_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vorn::ui::kiosk
