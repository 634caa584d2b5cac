#pragma once
#include <QWidget>
#include <array>

#include "base/Navigator.h"
#include "online/OnlineOrderScreenState.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace vorn::ui {

class OrderGrid;

// The online orders screen: five tabs of order cards, the order-taking switch and buffer times in the
// title bar, and a side drawer to the station's other screens. Below 850 px of width it uses its narrow
// layout (the buffer menus in a strip of their own).
class OnlineOrderPage : public QWidget {
    Q_OBJECT
public:
    OnlineOrderPage(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    OnlineOrderScreenState& state() { return state_; }
    void selectTab(OnlineOrderScreenState::Tab tab);
    OrderGrid* grid(OnlineOrderScreenState::Tab tab) const { return grids_[static_cast<size_t>(tab)]; }
    QPushButton* tabButton(OnlineOrderScreenState::Tab tab) const { return tabs_[static_cast<size_t>(tab)]; }
    QCheckBox* onlineSwitch() const;
    QComboBox* deliveryMenu() const;
    QComboBox* pickupMenu() const;
    QComboBox* kioskMenu() const;
    QFrame* drawer() const { return drawer_; }
    void openDrawer(bool open);
    bool wide() const { return wide_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Bar {
        QWidget* box = nullptr;
        QCheckBox* onlineSwitch = nullptr;
        QWidget* switchBox = nullptr;
        QComboBox *delivery = nullptr, *pickup = nullptr, *kiosk = nullptr;
        QWidget *deliveryBox = nullptr, *pickupBox = nullptr, *kioskBox = nullptr;
        QLabel* link = nullptr;
    };
    QWidget* buildBar(Bar& b, bool wide);
    void fillMenu(QComboBox* menu, const std::vector<int64_t>& choices, int64_t current);
    void rebuild();
    void applyWidth();
    void entry(const QString& entry, bool closeFirst);

    OnlineScreenServices& s_;
    int routeId_;
    OnlineOrderScreenState state_;
    Bar narrow_, wideBar_;
    QWidget* strip_;
    QStackedWidget* pages_;
    std::array<OrderGrid*, 5> grids_{};
    std::array<QPushButton*, 5> tabs_{};
    QPushButton* menuButton_;
    QPushButton* floatButton_;
    QFrame* drawer_;
    QPushButton* bookingEntry_ = nullptr;
    bool wide_ = true;
    bool filling_ = false;
};

}  // namespace vorn::ui
