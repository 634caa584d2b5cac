#include "deals/PromotionRulesObject.h"

namespace vorn {

using rec::field;
using rec::ReadRule;

const rec::Schema<PromotionRulesObject>& PromotionRulesObject::schema() {
    using T = PromotionRulesObject;
    static const rec::Schema<T> s(
        "PromotionRulesObject", "id", rec::IdKind::Own,
        {
            field(&T::singleItemValidated, "singleItemValidated"),
            field(&T::id, "id").json("id"),
            field(&T::productId, "productId").json("product_id"),
            field(&T::productIds, "productIds").json("product_ids"),
            field(&T::promoId, "promoId").json("promo_id"),
            field(&T::quantity, "quantity").json("quantity"),
            field(&T::createdAt, "createdAt").json("created_at"),
            field(&T::updatedAt, "updatedAt").json("updated_at"),
            field(&T::userId, "userId").json("user_id"),
            field(&T::startdate, "startdate").json("startdate").read(ReadRule::IsoToMs).require(),
            field(&T::enddate, "enddate").json("enddate").read(ReadRule::IsoToMs).require(),
            field(&T::isInactive, "isInactive").json("is_inactive"),
            field(&T::isDelete, "isDelete").json("is_delete"),
        },
        {
            // The matching reads the live rules of one promotion on every cart change.
            rec::plainIndex({"promoId"}),
        },
        rec::RootRules{.lastUpdatedAnyToText = true});
    return s;
}

Result<PromotionRules> promotionRulesFromJson(std::string_view text) {
    return rec::decodeRoot<PromotionRulesObject>(text);
}

}  // namespace vorn
