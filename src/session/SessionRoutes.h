#pragma once
#include <QString>

// The route names of the session's screens: from the splash to the staff PIN.
namespace vorn::routes {
inline const QString kSplash = QStringLiteral("/splash");
inline const QString kHome = QStringLiteral("/Home");  // the invisible home router
inline const QString kLogin = QStringLiteral("/login");
inline const QString kTerminal = QStringLiteral("/terminal");
}  // namespace vorn::routes

namespace vorn {
// Shown while the back office keeps the terminal locked; the lock page puts it back over itself.
inline const char* const kLockerRoute = "/Locker";
}  // namespace vorn
