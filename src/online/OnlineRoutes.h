#pragma once
#include <QString>

// The route names of the online-order screens.
namespace vorn::routes {
inline const QString kOnlineOrders = QStringLiteral("/online-orders");
// The ready-time dialog: answers {"readyAt": epoch ms, or null when the entry was no number of minutes},
// or nothing when it was closed without a choice.
inline const QString kOnlineReadyTime = QStringLiteral("/online-orders/ready-time");
}  // namespace vorn::routes
