#pragma once
#include "core/Result.h"
#include "sales/DrawerObject.h"

namespace vorn {

class Clock;
class IdSource;
class Pref;
namespace store {
class Store;
}

// The log of cash-drawer openings, uploaded with the next sales sync.
class DrawerLog {
public:
    // Stores one opening: this terminal ("TERMINAL_ID", default 1), now, the logged-in user ("USER_ID",
    // default 1) and staff member ("STAFF_ID", default 0), waiting for upload. Two openings in one
    // millisecond keep two records.
    static Result<DrawerObject> openDrawer(store::Store& db, const Pref& pref, const Clock& clock, IdSource& ids);
};

}  // namespace vorn
