/*
 * Finds staff by PIN or id, and their roles, in the database, after registerCollections has made
 * both record types known to the store.
 */
#include "access/StaffDirectory.h"

#include "core/ParseInteger.h"

#include "store/Store.h"

namespace vorn {

void StaffDirectory::registerCollections(store::Store& db) {
    db.registerCollection<StaffObject>();
    db.registerCollection<RolesObject>();
}

std::optional<StaffObject> StaffDirectory::currentUser(int64_t pin) const {
    // Sorting before findFirst fixes the answer when live staff share a PIN: of ids 4 and 9, 4 is
    // returned.
    return db_.query<StaffObject>()
        .where(StaffObjectQueryFilter::pinEqualTo(pin) && StaffObjectQueryFilter::isDeleteEqualTo())
        .sortBy(&StaffObject::id)
        .findFirst();
}

std::optional<StaffObject> StaffDirectory::staffById(int64_t id) const { return db_.get<StaffObject>(id); }

std::optional<RolesObject> StaffDirectory::roleOf(const StaffObject& staff) const {
    const std::optional<int64_t> id = parseInteger(staff.role);
    if (!id) return std::nullopt;
    return db_.get<RolesObject>(*id);
}

}  // namespace vorn
