#pragma once
#include <string>
#include <vector>

#include "core/Result.h"
#include "sales/OrderObject.h"
#include "store/Store.h"

namespace vorn::sales {

// Creates every collection of the sales records (the unused cash-in collection among them).
Status registerSalesCollections(store::Store& db);

// All lines of one ticket (exact, case-sensitive ticket id).
std::vector<OrderObject> getOrdersByTicketId(store::Store& db, const std::string& ticketId);

// The tickets with a line not sent to the kitchen that changed between five hours and two minutes ago,
// each once: the sweep for unprinted orders.
std::vector<std::string> getUnprintedTicketIds(store::Store& db);
std::vector<std::string> getUnprintedTicketIds(store::Store& db, int64_t nowMs);

}  // namespace vorn::sales
