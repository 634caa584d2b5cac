#pragma once
// Sends a ticket with every record of it to the other terminals again, through the data service's
// relays: its customer, the ticket (a moment later), each payment record, each line and each line's
// modifiers, one frame per record. In training mode the relays send nothing but the customer.
#include <string>

namespace vorn {

class DatabaseController;
struct TicketsObject;

// The number of records handed to the relays.
int resendTicket(DatabaseController& data, const TicketsObject& ticket);

}  // namespace vorn
