#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A deal of the venue, offered when the cart meets its rules; `promoType` says how `ruleClause` reads.
struct PromotionsObject {
    int64_t id = 0;
    int64_t userId = 0;
    std::string promoName;
    std::optional<std::string> description;
    std::optional<int64_t> startdate;  // epoch ms, from date-time text
    std::optional<int64_t> enddate;
    int64_t isInactive = 0;
    int64_t isDelete = 0;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    std::string promoType;
    std::string ruleClause;  // kept as received; its form is checked only when the promotion is applied

    static const rec::Schema<PromotionsObject>& schema();
    VORN_COPY_WITH(PromotionsObject)
    static PromotionsObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<PromotionsObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// The kinds of promotion, compared exactly.
namespace promoType {
inline constexpr const char* FIXED_DISCOUNT = "FIXED_DISCOUNT";
inline constexpr const char* PERCENTAGE_DISCOUNT = "PERCENTAGE_DISCOUNT";
inline constexpr const char* COMBO_OFF = "COMBO_OFF";
inline constexpr const char* GROUPED_DISCOUNT = "GROUPED_DISCOUNT";
inline constexpr const char* GROUP_SELECT_FIXED_PRICE = "GROUP_SELECT_FIXED_PRICE";
inline constexpr const char* COMBO_FREE = "COMBO_FREE";
inline constexpr const char* BUY_N_GET_M_FREE = "BUY_N_GET_M_FREE";
}  // namespace promoType

using Promotions = rec::DownloadRoot<PromotionsObject>;
Result<Promotions> promotionsFromJson(std::string_view text);

struct PromotionsObjectQueryFilter {
    static store::Cond isInactiveEqualTo() { return store::q::eq(&PromotionsObject::isInactive, int64_t{0}); }
    static store::Cond idEqualTo(int64_t v) { return store::q::eq(&PromotionsObject::id, v); }
};

}  // namespace vorn
