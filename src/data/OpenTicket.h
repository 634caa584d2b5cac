#pragma once
#include <string>

#include "core/Result.h"
#include "sales/TicketsObject.h"

namespace vorn {

// A ticket still taking changes: not paid, voided, refunded or merged, here or on another terminal.
inline bool isOpenTicket(const TicketsObject& t) {
    const std::string status = t.ticketStatus.value_or("");
    return status == "UNPAID" || status == "HOLD";
}

// Refuses a change of a ticket that closed since the caller read it: its amounts are settled. Read inside
// the write's transaction, so no payment slips in between.
inline Status requireOpenTicket(const TicketsObject& t, Error::Code code = Error::Code::Conflict) {
    if (isOpenTicket(t)) return {};
    const std::string status = t.ticketStatus.value_or("");
    return fail("ticket " + t.ticketId + " is no longer open (" + (status.empty() ? "no status" : status) + ")", code);
}

}  // namespace vorn
