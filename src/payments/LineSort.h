#pragma once
#include <string>
#include <vector>

#include "data/OrderModel.h"

namespace vorn {

// The payment screen's line order: `ASCEDING` sorts the lines, `NORMAL` leaves them as they stand.
enum class sort { ASCEDING, NORMAL };

// "sort." followed by the value's name.
std::string toString(sort s);

// Sorts in place by combo batch (none counting as the empty text), then by product name, both in
// descending text order: a combo's lines come before lines of no combo, Banana before Apple.
void sortLines(std::vector<OrderModel>& lines);

}  // namespace vorn
