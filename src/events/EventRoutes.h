#pragma once
#include <QString>

// The route names of the event channel's alerts.
namespace vorn::routes {
// A service call from a table; args: the call {"table", "item", "time"}. Closed by the first
// acknowledgement on any terminal.
inline const QString kServiceCall = QStringLiteral("/events/service-call");
// The self-ordering kiosk placed an order; no args.
inline const QString kKioskOrderAlert = QStringLiteral("/events/kiosk-order");
}  // namespace vorn::routes
