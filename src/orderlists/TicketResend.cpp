#include "orderlists/TicketResend.h"

#include "data/DatabaseController.h"
#include "sales/OrderModifierObject.h"

namespace vorn {

int resendTicket(DatabaseController& data, const TicketsObject& ticket) {
    int records = 0;
    if (ticket.customerId && !ticket.customerId->empty()) {
        data.relayCustomerToOtherPos(*ticket.customerId);
        ++records;
    }
    data.relayTicketToOtherPos(ticket.ticketId);
    ++records;
    for (const auto& p : data.getPaymentRecordByTicket(ticket.ticketId)) {
        data.relayPaymentRecordToOtherPos(p.recordId);
        ++records;
    }
    for (const auto& o : data.getOrdersByTicketId(ticket.ticketId)) {
        data.relayOrderToOtherPos(o.orderId);
        ++records;
        for (const auto& m :
             data.store().query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::orderId, o.orderId)).findAll()) {
            data.relayOrderModifiersToOtherPos(m.ordermodifierId);
            ++records;
        }
    }
    return records;
}

}  // namespace vorn
