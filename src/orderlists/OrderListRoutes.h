#pragma once
#include <QString>

// The route names of the order lists.
namespace vorn::routes {
inline const QString kUnpaid = QStringLiteral("/unpaid");
}  // namespace vorn::routes
