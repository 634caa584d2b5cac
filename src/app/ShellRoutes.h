#pragma once
#include <QString>

#include "kds/KdsRoutes.h"
#include "kiosk/KioskRoutes.h"
#include "online/OnlineRoutes.h"
#include "order/OrderRoutes.h"
#include "shifts/ShiftRoutes.h"
#include "tables/TableRoutes.h"

// The shell's own route names; the first screens of the flavours, among which the start-up chooses, are
// their areas'.
namespace vorn::routes {
inline const QString kSplash = QStringLiteral("/splash");
inline const QString kHome = QStringLiteral("/Home");  // the invisible home router
inline const QString kLogin = QStringLiteral("/login");
inline const QString kTerminal = QStringLiteral("/terminal");
inline const QString kWeb = QStringLiteral("/web");
inline const QString kCodePatch = QStringLiteral("/code-patch");
}  // namespace vorn::routes

namespace vorn {
// Shown while the back office keeps the terminal locked.
inline const char* const kLockerRoute = "/Locker";
}  // namespace vorn
