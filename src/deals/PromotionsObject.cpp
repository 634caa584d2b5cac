/*
 * Ties the promotion record to its JSON names and decodes a downloaded text of promotions through
 * the shared record codec. The kind and the clause are listed as plain text with no read rule, so
 * making sense of them is left to the code that applies the promotion.
 */
#include "deals/PromotionsObject.h"

namespace vorn {

using rec::ReadRule;

// A startdate of 1970-01-02T00:00:00Z is held as 86400000, and toJson gives that number back, so
// its output does not have the form the download had. The empty braces after the fields are the
// index list: this type declares none.
const rec::Schema<PromotionsObject>& PromotionsObject::schema() {
    using T = PromotionsObject;
    // The dates arrive as date-time text and are written back as the stored milliseconds.
    static const rec::Schema<T> s("PromotionsObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, promoName).json("promo_name"),
                                      VORN_FIELD(T, description).json("description"),
                                      VORN_FIELD(T, startdate).json("startdate").read(ReadRule::IsoToMs).require(),
                                      VORN_FIELD(T, enddate).json("enddate").read(ReadRule::IsoToMs).require(),
                                      VORN_FIELD(T, isInactive).json("is_inactive"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, promoType).json("promo_type"),
                                      VORN_FIELD(T, ruleClause).json("rule_clause"),
                                  },
                                  {}, rec::EnvelopeRules{.lastUpdated = rec::TimeRule::AnyToText});
    return s;
}

Result<Promotions> promotionsFromJson(std::string_view text) { return rec::decodeRoot<PromotionsObject>(text); }

}  // namespace vorn
