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
}  // namespace vorn::routes
