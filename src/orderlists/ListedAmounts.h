#pragma once
// The amounts of a whole list of tickets, read in two queries (their lines, then those lines'
// modifiers) instead of one read per tile.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sales/TicketsObject.h"

namespace vorn {

class DatabaseController;

// Ticket id -> what the tile shows (its lines with the ticket's percentages), in cents. A ticket without
// stored lines (an online order not taken yet) is 0.
std::map<std::string, int64_t> listedAmounts(DatabaseController& data, const std::vector<TicketsObject>& tickets);

}  // namespace vorn
