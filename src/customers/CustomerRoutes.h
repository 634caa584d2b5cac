#pragma once
#include <QString>

// The route names of the customer screens.
namespace vorn::routes {
inline const QString kCustomer = QStringLiteral("/customer");
inline const QString kAddCustomer = QStringLiteral("/addcustomer");
}  // namespace vorn::routes
