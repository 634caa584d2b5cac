#pragma once
#include <QString>

// The route names of the order lists.
namespace vorn::routes {
// The till's orders screen. Args (optional): {"initialTab": int}, the tab to start on (0 when absent; the order
// screen's "Receipt" passes the paid tab's index).
inline const QString kUnpaid = QStringLiteral("/unpaid");
// The kiosk's orders listing (from the settings screen); no args.
inline const QString kKioskOrders = QStringLiteral("/unpaid/kiosk");
// The online orders fetched from the back office ("Pending Online Orders"); no args.
inline const QString kOnlineOrderList = QStringLiteral("/unpaid/online");
}  // namespace vorn::routes
