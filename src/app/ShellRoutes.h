#pragma once
#include <QString>
#include <QStringList>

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
// The shell went back to its beginning (the login page after a sign-out, the splash of a fresh start):
// a PIN asked before that is no longer waited for.
inline bool startedOverOn(const QStringList& names) {
    return names.contains(routes::kLogin) || names.contains(routes::kSplash);
}
// Shown while the back office keeps the terminal locked.
inline const char* const kLockerRoute = "/Locker";
}  // namespace vorn
