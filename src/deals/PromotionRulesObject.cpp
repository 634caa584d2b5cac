/*
 * Maps a promotion rule between the back office's JSON and the stored record, and decodes a
 * downloaded text of such rules. The schema pairs the members with their JSON names and holds the
 * read rules and the index; promotionRulesFromJson passes the whole text to the shared record
 * codec, which works for this type.
 */
#include "deals/PromotionRulesObject.h"

namespace vorn {

using rec::ReadRule;

const rec::Schema<PromotionRulesObject>& PromotionRulesObject::schema() {
    using T = PromotionRulesObject;
    // Built on the first call and shared by later ones; a function-local static is initialised
    // once even when threads race for it. singleItemValidated is the one field without a JSON
    // name, as it is the matching's working mark and not back office data.
    static const rec::Schema<T> s("PromotionRulesObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, singleItemValidated),
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, productIds).json("product_ids"),
                                      VORN_FIELD(T, promoId).json("promo_id"),
                                      VORN_FIELD(T, quantity).json("quantity"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, startdate).json("startdate").read(ReadRule::IsoToMs).require(),
                                      VORN_FIELD(T, enddate).json("enddate").read(ReadRule::IsoToMs).require(),
                                      VORN_FIELD(T, isInactive).json("is_inactive"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                  },
                                  {
                                      // The matching reads the live rules of one promotion on every cart change.
                                      rec::plainIndex({"promoId"}),
                                  },
                                  rec::EnvelopeRules{.lastUpdated = rec::TimeRule::AnyToText});
    return s;
}

Result<PromotionRules> promotionRulesFromJson(std::string_view text) { return rec::decodeRoot<PromotionRulesObject>(text); }

}  // namespace vorn
