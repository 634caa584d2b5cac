#pragma once
#include <QString>

// The route names of the time clock.
namespace vorn::routes {
inline const QString kAttendance = QStringLiteral("/attendance");
}  // namespace vorn::routes
