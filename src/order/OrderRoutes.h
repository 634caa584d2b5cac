#pragma once
#include <QString>

// The route names of order entry.
namespace vorn::routes {
inline const QString kRetailOrder = QStringLiteral("/order/retail");
}  // namespace vorn::routes
