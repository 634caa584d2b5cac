#pragma once
#include <QString>

// The route names of the online-order screens.
namespace vorn::routes {
inline const QString kOnlineOrders = QStringLiteral("/online-orders");
}  // namespace vorn::routes
