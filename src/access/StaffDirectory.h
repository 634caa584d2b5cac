#pragma once
#include <optional>
#include <string>

#include "access/PinAttempts.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

namespace vorn {
namespace store {
class Store;
}

// The staff and role lookups of the PIN screens, over the embedded database.
class StaffDirectory {
public:
    explicit StaffDirectory(store::Store& db) : db_(db) {}
    static void registerCollections(store::Store& db);

    // The live staff member with that PIN (the lowest id wins), or none.
    std::optional<StaffObject> currentUser(int64_t pin) const;
    // The staff member of that id, deleted or not.
    std::optional<StaffObject> staffById(int64_t id) const;
    // The role named by a staff member's role text; none when the text is no number or no role has that id.
    std::optional<RolesObject> roleOf(const StaffObject& staff) const;
    store::Store& db() { return db_; }
    // The wrong PINs in a row, shared by every PIN page of the program.
    PinAttempts& pinAttempts() { return attempts_; }

private:
    store::Store& db_;
    PinAttempts attempts_;
};

}  // namespace vorn
