#pragma once
#include <QCoroTask>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "sales/TicketsObject.h"

namespace vorn {

class DataContext;
class RecordRelay;
class TicketUpdates;

// Which terminal holds a ticket open, the storing of a split-off ticket, and the splitting of a line into
// two stored lines (for a split bill or a partial void).
class TicketLocks {
public:
    TicketLocks(DataContext& ctx, RecordRelay& relay, TicketUpdates& updates) : ctx_(ctx), relay_(relay), updates_(updates) {}

    // Marks the ticket as held by this terminal, whoever held it before; nothing for an unknown ticket. A
    // lock changes the lock alone: the sale's transaction id stays, so other terminals never take the lock's
    // copy of the sale over a tender or edit made there (ReceivedRecords::mergedTicket).
    Status lockTicket(const TicketsObject& ticket);
    // Releases it when this terminal holds it; another terminal's lock stays.
    Status unLockTicket(const TicketsObject& ticket);

    // The stored line keeps `count` units.
    Status createNewOrderUpdate(const OrderModel& line, double count);
    // A new stored line of `count` units split off the line, with fresh ids for it and its modifiers; none
    // when the line is not stored.
    Result<std::optional<OrderModel>> createNewOrder(const OrderModel& line, double count);
    // As createNewOrder, the new line voided.
    Result<std::optional<OrderModel>> createNewVoidOrder(const OrderModel& line, double count);

    // The split by items, in one transaction: `newTicket` is stored with the selected quantities of the
    // source's lines. A line selected whole moves under its order id; part of a line becomes a new line
    // that takes its share of the modifiers' prices (in cents, the rest stays) and the whole note price,
    // and the stored line keeps the other units. The new ticket's subtotal is the moved lines' amount and
    // the source's stored subtotal drops by it. Refused, storing nothing, for a
    // line that is not the source's, a quantity that is no part of the line's unpaid units, or a new
    // ticket id that is taken. An empty ticket id or transaction id is made here; the answer is the new
    // ticket's id and the amount moved.
    Result<std::pair<std::string, double>> splitBill(const std::string& sourceTicketId, TicketsObject newTicket,
                                                     const std::vector<std::pair<OrderModel, double>>& selection);
    // One line into `parts` equal lines, in one transaction: each of count / parts units, with its share of
    // the note price and of each modifier's price in cents (the remainder on the last line), and the kitchen
    // note suffix "/-Splitted"; the copies keep the line's kitchen mark, as the kitchen has it already.
    // The lines add up to the line before. Refused for a line with paid units or fewer than one part.
    Status splitLine(const std::string& orderId, int64_t parts);

    // The ticket stored last.
    std::optional<TicketsObject> getlastTicket();

private:
    Status setLock(const TicketsObject& ticket, bool lock);
    Result<std::optional<OrderModel>> splitOff(const OrderModel& line, double count, bool voided);

    DataContext& ctx_;
    RecordRelay& relay_;
    TicketUpdates& updates_;
};

}  // namespace vorn
