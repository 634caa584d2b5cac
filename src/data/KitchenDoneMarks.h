#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>

#include "core/Result.h"

namespace vorn {

class Pref;
namespace store {
class Store;
}

// The order lines ticked off on this terminal's kitchen display: a table of their ids with the time of the
// mark, kept on this terminal only (never relayed or uploaded) and pruned of marks older than the display's
// window. Marks that older versions kept in the settings ("<line id>ORDER_ID") still count until the line
// is ticked again, which moves it here.
class KitchenDoneMarks {
public:
    static Status mark(store::Store& db, Pref& pref, const std::string& lineId, bool done, int64_t nowMs);
    static bool isDone(store::Store& db, const Pref& pref, const std::string& lineId);
    // Every marked line of the table, for a whole repaint at once.
    static std::unordered_set<std::string> all(store::Store& db);
    // Removes the marks made before `ms`; answers how many went.
    static Result<int64_t> pruneBefore(store::Store& db, int64_t ms);
};

}  // namespace vorn
