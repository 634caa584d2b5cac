#pragma once
#include <QString>

// The route names of the self-ordering kiosk.
namespace vorn::routes {
inline const QString kKiosk = QStringLiteral("/kiosk");
}  // namespace vorn::routes
