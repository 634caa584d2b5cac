#pragma once
#include <QWidget>
#include <vector>

#include "orderlists/OrderListServices.h"
#include "orderlists/OrderListTabs.h"

class QTabWidget;

namespace vorn::ui {

class PaidTabView;
class UnpaidTabView;

// "Orders": the tabs of the flavour, each list made when its tab is first shown and gone with the page.
// The refresh key closes the open tickets whose payments reach their due.
class OrdersPage : public QWidget {
    Q_OBJECT
public:
    OrdersPage(const OrderListServices& services, OrderListContext& context, OrdersScreen screen, bool retail, int initialTab,
               QWidget* parent = nullptr);
    int tabCount() const;
    int currentTab() const;
    void showTab(int index);
    QString tabLabel(int index) const;
    // The list of a tab once it is made (none before it was shown).
    UnpaidTabView* unpaidTab(int index) const;
    PaidTabView* paidTab(int index) const;
    void back();
    // The page's own route, which back closes (none: the top route).
    void setRouteId(int id) { routeId_ = id; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ensureTab(int index);
    OrderListServices services_;
    OrderListContext& context_;
    OrdersScreen screen_;
    bool retail_;
    std::vector<OrderTab> tabs_;
    std::vector<QWidget*> slots_;
    std::vector<QWidget*> views_;
    QTabWidget* tabWidget_ = nullptr;
    QWidget* single_ = nullptr;
    int routeId_ = 0;
};

}  // namespace vorn::ui
