#pragma once
// The steps the alert, the selected-order panel and the accept panel share: asking the reason of a
// rejection and sending it the way the order's source takes it.
#include <QCoroTask>
#include <optional>
#include <string>

namespace vorn {

class Navigator;
struct OnlineScreenServices;

// The reject-reason dialog: the text given (possibly empty), or none when it was dismissed. With
// `reasonRequired` the dialog does not close on an empty text.
QCoro::Task<std::optional<std::string>> askRejectReason(Navigator* nav, bool reasonRequired);

// Asks the reason and rejects: a delivery platform's order through the platform's own reject (it needs a
// reason), any other order with "REJECTED" to the back office. A rejection refused or unanswered asks
// "Order Rejecting failed ..." with a retry. False when the dialog was dismissed or the rejection did not
// go through: the order is still pending and stays in front of staff.
QCoro::Task<bool> rejectOnlineOrder(OnlineScreenServices* s, std::string orderId, bool platformOrder);

}  // namespace vorn
