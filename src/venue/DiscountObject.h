#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A preset discount of the venue: `value` is a percentage when `percentage` is exactly 1, else an amount.
struct DiscountObject {
    int64_t id = 0;
    int64_t userId = 0;
    std::string discountName;
    int64_t isDelete = 0;
    double percentage = 0;
    double value = 0;
    std::string createdAt;
    std::string updatedAt;
    std::optional<std::string> meta_data;  // the preset's scope as JSON text; "" for none

    static const rec::Schema<DiscountObject>& schema();
    VORN_COPY_WITH(DiscountObject)
    static DiscountObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<DiscountObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
    bool isPercentage() const { return percentage == 1.0; }

    bool operator==(const DiscountObject&) const = default;
};

using DiscountResponseRoot = rec::DownloadRoot<DiscountObject>;
Result<DiscountResponseRoot> discountResponseRootFromJson(std::string_view text);

struct DiscountObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&DiscountObject::isDelete, int64_t{0}); }
};

}  // namespace vorn
