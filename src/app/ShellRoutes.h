#pragma once
#include <QString>

#include "kds/KdsRoutes.h"
#include "kiosk/KioskRoutes.h"
#include "online/OnlineRoutes.h"
#include "order/OrderRoutes.h"
#include "session/SessionRoutes.h"
#include "shifts/ShiftRoutes.h"
#include "tables/TableRoutes.h"

// The shell's own route names; the session's and the first screens of the flavours are their areas'.
namespace vorn::routes {
inline const QString kWeb = QStringLiteral("/web");
inline const QString kCodePatch = QStringLiteral("/code-patch");
// The customer-support page with its QR code.
inline const QString kCustomerSupport = QStringLiteral("/support");
}  // namespace vorn::routes
