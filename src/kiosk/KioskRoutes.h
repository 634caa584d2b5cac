#pragma once
#include <QString>

// The route names of the self-ordering kiosk.
namespace vorn::routes {
inline const QString kKiosk = QStringLiteral("/kiosk");
// The full-screen pager number entry; no args; answers the typed number as text, or nothing when closed
// without one. Until it is registered the window shows its placeholder.
inline const QString kPagerEntry = QStringLiteral("/kiosk/pager");
}  // namespace vorn::routes
