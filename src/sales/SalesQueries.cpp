/*
 * Answers two questions about stored order lines: which belong to a ticket, and which tickets
 * still have unprinted ones.
 */
#include "sales/SalesQueries.h"

#include "core/Clock.h"

namespace vorn::sales {

std::vector<OrderObject> getOrdersByTicketId(store::Store& db, const std::string& ticketId) {
    return db.query<OrderObject>().where(OrderObjectQueryFilter::ticketIdEqualTo(ticketId)).findAll();
}

std::vector<std::string> getUnprintedTicketIds(store::Store& db, const Clock& clock) { return getUnprintedTicketIds(db, clock.nowMs()); }

std::vector<std::string> getUnprintedTicketIds(store::Store& db, int64_t now) {
    constexpr int64_t kMinute = 60 * 1000;
    // With now at 20,000,000 the window runs from 2,000,000 to 19,880,000. Lines touched in the
    // last two minutes stay out, as they may still be printing.
    return db.query<OrderObject>()
        .where(OrderObjectQueryFilter::kotPrintEqualTo() && OrderObjectQueryFilter::updateAtBetween(now - 300 * kMinute, now - 2 * kMinute))
        .distinctBy(OrderObjectQueryWhereDistinct::distinctByTicketId())
        .property(OrderObjectQueryProperty::ticketIdProperty());
}

}  // namespace vorn::sales
