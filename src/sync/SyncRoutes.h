#pragma once
#include <QString>

// The route names of the cloud sync's screens.
namespace vorn::routes {
// The full sync's progress dialog; args {"force": bool, "dropTables": bool}. It answers nothing and closes
// when the sync has ended.
inline const QString kSyncProgress = QStringLiteral("/sync/progress");
}  // namespace vorn::routes
