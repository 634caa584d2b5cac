#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// One member of the venue's staff, as the back office defines it; the terminal never edits it.
struct StaffObject {
    int64_t id = 0;
    int64_t userId = 0;
    std::string name;
    int64_t pin = 0;   // a number: a typed PIN with leading zeros finds the same member
    std::string role;  // the role record's id in decimal digits
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<StaffObject>& schema();
    VORN_COPY_WITH(StaffObject)
    static StaffObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<StaffObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

using StaffResponseRoot = rec::DownloadRoot<StaffObject>;
Result<StaffResponseRoot> staffResponseRootFromJson(std::string_view text);

struct StaffObjectQueryFilter {
    static store::Cond pinEqualTo(int64_t pin) { return store::q::eq(&StaffObject::pin, pin); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&StaffObject::isDelete, int64_t{0}); }
};

}  // namespace vorn
