#pragma once
#include <optional>
#include <vector>

#include "core/Result.h"
#include "sales/AttendanceObject.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

class DataContext;

// The receiving side of the records shared between the terminals of the venue. A received record never
// takes the sender's database id: it lands on the stored record with the same key, or becomes a new one.
// Frames can arrive late (a queue emptied after a reconnect, a catch-up answer), so a record older than the
// stored copy by its change order is refused, a paid ticket is never reopened by a frame that cannot show
// it is newer, and a lock or kitchen mark never takes a sale's money with it. Each answers whether the record was stored; the sync flag is kept as received.
class ReceivedRecords {
public:
    explicit ReceivedRecords(DataContext& ctx) : ctx_(ctx) {}

    // How far ahead of this terminal's clock a peer's change stamp may be. Terminals keep their own time and
    // drift by seconds; a stamp minutes ahead would outrank every later edit made here, so it is refused.
    static constexpr int64_t kClockMargin = 5 * 60 * 1000;

    // Reloads the table views when stored.
    Result<bool> updateTicketFromLocalSync(TicketsObject ticket);
    Result<bool> updateOrderFromLocalSync(OrderObject line);
    Result<bool> updateOrderModifierFromLocalSync(OrderModifierObject row);
    Result<bool> updatePaymentRecordFromLocalSync(PaymentRecordObject record);
    Result<bool> updateCustomerFromLocalSync(CustomerObject customer);
    Result<bool> updateAttendanceFromLocalSync(AttendanceObject record);
    // Each ticket the rows name then has exactly its received rows, as long as it is stored here and still
    // open (unpaid, on hold or to pay later); the rows of any other ticket are dropped. An empty list
    // changes nothing.
    Status updatepaymentSplitIntoDbFromLocalSync(std::vector<PaymentSplitModel> rows);

    // Whether a received copy of a ticket's sale (all but its lock and kitchen marks) wins over the stored
    // one: the later by change order (ChangeOrder), a paid copy over an unpaid one whatever their stamps,
    // and the exceptions for paid tickets and unsent refunds.
    static bool replacesTicket(const TicketsObject& stored, const TicketsObject& received);
    // The ticket to store when `received` meets `stored`, or none when the stored copy stands as it is. The
    // sale is the winning copy's (the same transaction id is the same sale); the lock is the one changed
    // last; each kitchen display's mark is as that display's own copy has it, unless a line of `lines` (the
    // ticket's stored lines) was stamped after the mark. Both terminals that hold the two copies make the
    // same ticket of them, whichever of them holds which.
    static std::optional<TicketsObject> mergedTicket(const TicketsObject& stored, const TicketsObject& received, int64_t thisTerminal,
                                                     const std::vector<OrderObject>& lines);

private:
    DataContext& ctx_;
};

}  // namespace vorn
