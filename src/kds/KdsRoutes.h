#pragma once
#include <QString>

// The route names of the kitchen display.
namespace vorn::routes {
inline const QString kKds = QStringLiteral("/kds");
// One ticket enlarged: args {"ticketId"}.
inline const QString kKdsTicket = QStringLiteral("/kds/ticket");
inline const QString kKdsSettings = QStringLiteral("/kds/settings");
}  // namespace vorn::routes
