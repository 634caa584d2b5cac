#pragma once
#include <QString>

// The route names of the kitchen display.
namespace vorn::routes {
inline const QString kKds = QStringLiteral("/kds");
}  // namespace vorn::routes
