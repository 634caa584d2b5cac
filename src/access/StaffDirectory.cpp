#include "access/StaffDirectory.h"

#include <charconv>

#include "store/Store.h"

namespace vorn {

void StaffDirectory::registerCollections(store::Store& db) {
    db.registerCollection<StaffObject>();
    db.registerCollection<RolesObject>();
}

std::optional<StaffObject> StaffDirectory::currentUser(int64_t pin) const {
    return db_.query<StaffObject>()
        .where(StaffObjectQueryFilter::pinEqualTo(pin) && StaffObjectQueryFilter::isDeleteEqualTo())
        .sortBy(&StaffObject::id)
        .findFirst();
}

std::optional<StaffObject> StaffDirectory::staffById(int64_t id) const { return db_.get<StaffObject>(id); }

std::optional<RolesObject> StaffDirectory::roleOf(const StaffObject& staff) const {
    int64_t id = 0;
    const std::string& t = staff.role;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), id);
    if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
    return db_.get<RolesObject>(id);
}

}  // namespace vorn
