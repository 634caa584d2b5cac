#pragma once
#include <string>
#include <vector>

#include "core/Result.h"
#include "sales/OrderObject.h"
#include "sales/SalesKinds.h"
#include "store/Store.h"

namespace vorn {
class Clock;
}

namespace vorn::sales {

// All lines of one ticket (exact, case-sensitive ticket id).
std::vector<OrderObject> getOrdersByTicketId(store::Store& db, const std::string& ticketId);

// The tickets with a line not sent to the kitchen that changed between five hours and two minutes ago (by
// the clock), each once: the sweep for unprinted orders.
std::vector<std::string> getUnprintedTicketIds(store::Store& db, const Clock& clock);
std::vector<std::string> getUnprintedTicketIds(store::Store& db, int64_t nowMs);

}  // namespace vorn::sales
