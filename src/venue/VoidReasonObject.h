/*
 * Holds a void reason as a plain record, with its JSON conversion and the condition that leaves
 * out deleted ones.
 */
#pragma once
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A preset reason for voiding a line or a cart.
struct VoidReasonObject {
    int64_t id = 0;
    int64_t userId = 0;
    std::string name;
    // A number rather than a bool: the filter below accepts 0 alone, so 1 or another value counts
    // as deleted.
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<VoidReasonObject>& schema();
    VORN_COPY_WITH(VoidReasonObject)
    static VoidReasonObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<VoidReasonObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }

    // Compares updatedAt too, so a reason resent with just a newer time is unequal.
    bool operator==(const VoidReasonObject&) const = default;
};

using VoidReasonResponseRoot = rec::DownloadRoot<VoidReasonObject>;
Result<VoidReasonResponseRoot> voidReasonResponseRootFromJson(std::string_view text);

struct VoidReasonObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&VoidReasonObject::isDelete, int64_t{0}); }
};

}  // namespace vorn
