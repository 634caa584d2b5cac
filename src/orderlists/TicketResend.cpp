/*
 * Reads a ticket's payments, lines and modifiers from the local store and hands their ids to the
 * relays one by one. The count is of records handed over, not of records received elsewhere.
 */
#include "orderlists/TicketResend.h"

#include "data/DatabaseController.h"
#include "sales/OrderModifierObject.h"

namespace vorn {

int resendTicket(DatabaseController& data, const TicketsObject& ticket) {
    int records = 0;
    // A ticket without a customer, or with an empty customer id, skips this relay and its count.
    if (ticket.customerId && !ticket.customerId->empty()) {
        data.relay().relayCustomerToOtherPos(*ticket.customerId);
        ++records;
    }
    data.relay().relayTicketToOtherPos(ticket.ticketId);
    ++records;
    for (const auto& p : data.payments().getPaymentRecordByTicket(ticket.ticketId)) {
        data.relay().relayPaymentRecordToOtherPos(p.recordId);
        ++records;
    }
    for (const auto& o : data.tickets().getOrdersByTicketId(ticket.ticketId)) {
        data.relay().relayOrderToOtherPos(o.orderId);
        ++records;
        // Modifiers are looked up by their line's id, hence the query inside the loop.
        for (const auto& m :
             data.store().query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::orderId, o.orderId)).findAll()) {
            data.relay().relayOrderModifiersToOtherPos(m.ordermodifierId);
            ++records;
        }
    }
    return records;
}

}  // namespace vorn
