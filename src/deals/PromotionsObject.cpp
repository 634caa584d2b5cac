#include "deals/PromotionsObject.h"

namespace vorn {

using rec::field;
using rec::ReadRule;

const rec::Schema<PromotionsObject>& PromotionsObject::schema() {
    using T = PromotionsObject;
    // The dates arrive as date-time text and are written back as the stored milliseconds.
    static const rec::Schema<T> s("PromotionsObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::promoName, "promoName").json("promo_name"),
                                      field(&T::description, "description").json("description"),
                                      field(&T::startdate, "startdate").json("startdate").read(ReadRule::IsoToMs).require(),
                                      field(&T::enddate, "enddate").json("enddate").read(ReadRule::IsoToMs).require(),
                                      field(&T::isInactive, "isInactive").json("is_inactive"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::promoType, "promoType").json("promo_type"),
                                      field(&T::ruleClause, "ruleClause").json("rule_clause"),
                                  },
                                  {}, rec::RootRules{.lastUpdatedAnyToText = true});
    return s;
}

Result<Promotions> promotionsFromJson(std::string_view text) { return rec::decodeRoot<PromotionsObject>(text); }

}  // namespace vorn
