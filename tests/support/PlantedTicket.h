#pragma once
// Puts a ticket into a terminal's store as another terminal, the back office or an earlier run left it,
// under the data service's operations: the state a test starts from, not a change the program makes.
#include "data/DatabaseController.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

namespace vorn::test {

inline Status plantTicket(DatabaseController& data, TicketsObject t) {
    auto& db = data.store();
    return db.write([&]() { return db.putLocal(t); });
}

}  // namespace vorn::test
