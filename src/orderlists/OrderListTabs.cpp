/*
 * Builds the tabs of an orders screen from the screen kind and the retail flag, with the paid tab
 * last in each list.
 */
#include "orderlists/OrderListTabs.h"

namespace vorn {

std::vector<OrderTab> orderTabs(OrdersScreen screen, bool retail) {
    const OrderTab paid{QStringLiteral("PAID"), {}, true};
    if (retail) {
        if (screen == OrdersScreen::Kiosk) return {paid};
        return {{QStringLiteral("ALL"), "ALL"}, paid};
    }
    const bool till = screen == OrdersScreen::Till;
    // Six tabs come before the paid one, which puts it at index 6, the number receiptTabIndex
    // gives for this flavour.
    return {{till ? QStringLiteral("ALL-UNPAID") : QStringLiteral("UNPAID"), "ALL"},
            {QStringLiteral("DINE IN"), "dining"},
            {QStringLiteral("DELIVERY"), "delivery"},
            {QStringLiteral("PICKUP"), "takeout"},
            {QStringLiteral("BAR"), "bar"},
            {till ? QStringLiteral("ONLINE ORDER") : QStringLiteral("ONLINE DELIVERY"), "ONLINE_ORDER"},
            paid};
}

int receiptTabIndex(bool retail) { return retail ? 0 : 6; }

}  // namespace vorn
