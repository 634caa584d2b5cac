#pragma once
#include <optional>
#include <string>

#include "deals/DealRoots.h"
#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A choice group of a combo: the guest takes between `min` and `max` product units from it.
struct ComboGroupObject {
    int64_t id = 0;
    int64_t comboId = 0;
    int64_t min = 0;  // 0: the group is optional
    int64_t max = 0;
    int64_t isDelete = 0;
    int64_t allowSame = 0;
    std::optional<rec::DateTime> createdAt;
    std::optional<rec::DateTime> updatedAt;
    std::string groupName;
    int64_t userId = 0;

    static const rec::Schema<ComboGroupObject>& schema();
    VORN_COPY_WITH(ComboGroupObject)
    static ComboGroupObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<ComboGroupObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

using ComboGroup = deals::NullDataRoot<ComboGroupObject>;
Result<ComboGroup> comboGroupFromJson(std::string_view text);
Json toJson(const ComboGroup& root);

struct ComboGroupObjectQueryFilter {
    static store::Cond comboIdEqualTo(int64_t v) { return store::q::eq(&ComboGroupObject::comboId, v); }
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ComboGroupObject::isDelete, int64_t{0}); }
};

}  // namespace vorn
