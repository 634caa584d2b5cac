#pragma once
#include <QString>

// The route names of order entry.
namespace vorn::routes {
// The dine-in and takeout order screen. Args, the screen's five parameters (OrderParams::fromArgs):
// {"tableId": int|null, "ticketId": text|null, "guest": int|null,
//  "ticketType": "dining"|"takeout"|"delivery"|"bar"|"PICKUP"|"retail", "askPriceTag": bool}.
inline const QString kOrder = QStringLiteral("/order");
// The same screen as the retail till: ticketType "retail".
inline const QString kRetailOrder = QStringLiteral("/order/retail");
// The customer picker: a live search over the customers, with a new customer through the customer form.
// No args; answers the chosen customer's JSON form, or nothing.
inline const QString kCustomerSelect = QStringLiteral("/customerselect");
// The kitchen's "order completed" alert. Args: the kitchen display's event payload {"short_id",
// "table_name", "type"}. Answers nothing; one stands over another, each closed by its "Acknowledge".
inline const QString kTicketCompleted = QStringLiteral("/order/ticket-completed");
// The venue's disclaimer before a kiosk payment. Args {"heading", "body"}. Answers true on "Confirm"; a tap
// outside does not close it.
inline const QString kDisclaimer = QStringLiteral("/order/disclaimer");
}  // namespace vorn::routes
