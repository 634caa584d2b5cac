#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// One condition of a promotion: a product and a count, or (grouped discounts) a group of products and a
// total count.
struct PromotionRulesObject {
    // The matching's mark on its own copy of a grouped rule the cart meets; false on every stored rule.
    bool singleItemValidated = false;
    int64_t id = 0;
    std::optional<int64_t> productId;
    std::optional<std::string> productIds;  // decimal ids joined by "," without blanks
    int64_t promoId = 0;
    int64_t quantity = 0;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    int64_t userId = 0;
    std::optional<int64_t> startdate;  // epoch ms, from date-time text
    std::optional<int64_t> enddate;
    int64_t isInactive = 0;
    int64_t isDelete = 0;

    static const rec::Schema<PromotionRulesObject>& schema();
    VORN_COPY_WITH(PromotionRulesObject)
    static PromotionRulesObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<PromotionRulesObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using PromotionRules = rec::DownloadRoot<PromotionRulesObject>;
Result<PromotionRules> promotionRulesFromJson(std::string_view text);

struct PromotionRulesObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&PromotionRulesObject::isDelete, int64_t{0}); }
    static store::Cond promoIdEqualTo(int64_t v) { return store::q::eq(&PromotionRulesObject::promoId, v); }
};

}  // namespace vorn
