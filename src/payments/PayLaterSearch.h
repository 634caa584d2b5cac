#pragma once
// The pay-later list's reads: every ticket set aside to pay later, or those the search fields name.
//
//   PayLaterState s;
//   s.tickets = payLaterTickets(data);
//   PayLaterSearch r = filterPayLater(data, s, zone);   // r.message: "success" or why nothing was searched
#include <QTimeZone>
#include <string>
#include <vector>

#include "payments/PayLaterState.h"
#include "sales/TicketsObject.h"

namespace vorn {

class DatabaseController;

struct PayLaterSearch {
    bool searched = false;  // false: the fields were refused and the list stays as it was
    std::vector<TicketsObject> tickets;
    std::string message;
};

// Who a later ticket is for, as the list shows it: the name it was kept under, else the name of its
// customer as stored here, else the customer's id; empty for a ticket of nobody.
std::string payLaterCustomer(DatabaseController& data, const TicketsObject& ticket);

// The "LATER" tickets, oldest pay time first.
std::vector<TicketsObject> payLaterTickets(DatabaseController& data);
// With both dates and a customer text: the tickets of the customers whose name, e-mail or telephone holds
// the text, set aside from the start of the first day to the end of the last (days of `zone`). With only a
// customer text: the tickets of the customer with exactly that id. Otherwise every one.
PayLaterSearch filterPayLater(DatabaseController& data, const PayLaterState& fields, const QTimeZone& zone);
// Applies a search to the list: the first ticket is shown, none when the list is empty.
void applySearch(PayLaterState& state, const PayLaterSearch& result);

}  // namespace vorn
