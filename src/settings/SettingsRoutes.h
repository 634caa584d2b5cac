#pragma once
#include <QString>

// The route names of the settings screens.
namespace vorn::routes {
inline const QString kSettings = QStringLiteral("/settings");
}  // namespace vorn::routes
