#pragma once
#include <QString>

// The route names of the online-order screens.
namespace vorn::routes {
// The online orders screen: the day's orders in five tabs; no args.
inline const QString kOnlineOrders = QStringLiteral("/online-orders");
// The ready-time dialog: answers {"readyAt": epoch ms, or null when the entry was no number of minutes},
// or nothing when it was closed without a choice.
inline const QString kOnlineReadyTime = QStringLiteral("/online-orders/ready-time");
// The new-order alert; args {"event": {"data": the pushed order}}. Answers true once Accept, Reject or View
// Order has been pressed, nothing when it was closed otherwise.
inline const QString kOnlineOrderAlert = QStringLiteral("/online-orders/alert");
// The pending-orders reminder; args {"count": the back office's count, any value}.
inline const QString kOnlineOrderReminder = QStringLiteral("/online-orders/OnlineOrderReminder");
// The reject-reason dialog; args {"reasonRequired": bool}. Answers {"reason": text}, nothing when dismissed.
inline const QString kOnlineRejectReason = QStringLiteral("/online-orders/reject-reason");
// The selected-order panel; args {"ticket": the number the order was handed over under}.
inline const QString kOnlineSelectedOrder = QStringLiteral("/online-orders/selected");
// The orders still waiting for their online payment; no args.
inline const QString kOnlineInProcessing = QStringLiteral("/online-orders/processing");
// The online-ordering settings of this terminal and the venue; no args.
inline const QString kOnlineOrderSettings = QStringLiteral("/online-orders/settings");
// The accept panel of one order of the back office's list; args {"order": the list entry as the back
// office sent it, "status": the status it was listed under}.
inline const QString kOnlineOrderAccept = QStringLiteral("/online-orders/accept");
// The message to the kitchen: a free text printed on a kitchen printer; no args, answers nothing.
inline const QString kOnlineKitchenMessage = QStringLiteral("/online-orders/kitchen-message");
}  // namespace vorn::routes
