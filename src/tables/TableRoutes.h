#pragma once
#include <QString>

// The route names of the table screens.
namespace vorn::routes {
inline const QString kTable = QStringLiteral("/table");
}  // namespace vorn::routes
