#pragma once
#include <QString>
#include <QStringList>

// The route names of the session's screens: from the splash to the staff PIN.
namespace vorn::routes {
inline const QString kSplash = QStringLiteral("/splash");
inline const QString kHome = QStringLiteral("/Home");  // the invisible home router
inline const QString kLogin = QStringLiteral("/login");
inline const QString kTerminal = QStringLiteral("/terminal");
}  // namespace vorn::routes

namespace vorn {
// The shell went back to its beginning (the login page after a sign-out, the splash of a fresh start):
// a PIN asked before that is no longer waited for.
inline bool startedOverOn(const QStringList& names) { return names.contains(routes::kLogin) || names.contains(routes::kSplash); }
// Shown while the back office keeps the terminal locked; the lock page puts it back over itself.
inline const char* const kLockerRoute = "/Locker";
}  // namespace vorn
