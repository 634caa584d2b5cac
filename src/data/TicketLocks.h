#pragma once
#include <QCoroTask>
#include <optional>
#include <string>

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

    // Marks the ticket as held by this terminal, whoever held it before; nothing for an unknown ticket.
    Status lockTicket(const TicketsObject& ticket);
    // Releases it when this terminal holds it; another terminal's lock stays.
    Status unLockTicket(const TicketsObject& ticket);
    // Stores the ticket as given (a write by ticket id) and completes once the tables were reloaded.
    QCoro::Task<Status> addTicket(TicketsObject ticket);

    // The stored line keeps `count` units.
    Status createNewOrderUpdate(const OrderModel& line, double count);
    // A new stored line of `count` units split off the line, with fresh ids for it and its modifiers; none
    // when the line is not stored.
    Result<std::optional<OrderModel>> createNewOrder(const OrderModel& line, double count);
    // As createNewOrder, the new line voided.
    Result<std::optional<OrderModel>> createNewVoidOrder(const OrderModel& line, double count);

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
