#pragma once
// The tabs of the two orders screens per flavour: the till's orders screen (its own route) and the
// kiosk's listing (reached from the settings screen).
#include <QString>
#include <string>
#include <vector>

namespace vorn {

enum class OrdersScreen { Till, Kiosk };

struct OrderTab {
    QString label;
    std::string filter;  // "ALL", a ticket type or "ONLINE_ORDER"; empty for the paid tab
    bool paid = false;
};

std::vector<OrderTab> orderTabs(OrdersScreen screen, bool retail);
// The tab the order screen's "Receipt" opens: the paid tab.
int receiptTabIndex(bool retail);

}  // namespace vorn
