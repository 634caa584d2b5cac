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
// stored copy by its change time is refused, and a paid ticket is never reopened by a frame that cannot show
// it is newer. Each answers whether the record was stored; the sync flag is kept as received.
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

    // Whether a received copy of a ticket may replace the stored one.
    static bool replacesTicket(const TicketsObject& stored, const TicketsObject& received);
    // A kitchen display's completion of the very sale stored here (the same transaction id): the stored
    // copy with the sender's mark as received, every other display's mark as stored. None for any other
    // change, which replaces the copy whole or not at all.
    static std::optional<TicketsObject> mergedKitchenMark(const TicketsObject& stored, const TicketsObject& received, int64_t thisTerminal);

private:
    DataContext& ctx_;
};

}  // namespace vorn
