/*
 * Answers the questions the combo, promotion and surcharge code asks of the store. Each function
 * builds a query from the records' own filter conditions and runs it at once, so results are
 * copies of what was stored at that moment. Conditions added by successive where() calls must all
 * hold. The lookups for live records add the record's own deletion filter.
 */
#include "deals/DealQueries.h"

namespace vorn::deals {

namespace q = store::q;

namespace {
template <class R, class M>
store::Cond notAmong(M R::*member, const std::vector<int64_t>& ids) {
    // No ids means a condition that lets everything through, so callers can add the result to a
    // query without testing the list first.
    return ids.empty() ? q::all() : q::notOf(q::anyOf(member, ids));
}
}  // namespace

std::optional<double> comboExtraPrice(store::Store& db, int64_t productId, int64_t groupId) {
    auto found = db.query<ComboGroupProductObject>()
                     .where(ComboGroupProductObjectQueryFilter::productIdEqualTo(productId))
                     .where(ComboGroupProductObjectQueryFilter::groupIdEqualTo(groupId))
                     .findFirst();
    // Absence and a null price are kept apart: nothing means the pair has no record, 0.0 means it
    // has one without an extra charge. Callers must not merge the two.
    if (!found) return std::nullopt;
    return found->extraPricee.value_or(0.0);
}

std::vector<ComboGroupObject> liveGroupsOfCombo(store::Store& db, int64_t comboId) {
    return db.query<ComboGroupObject>()
        .where(ComboGroupObjectQueryFilter::comboIdEqualTo(comboId))
        .where(ComboGroupObjectQueryFilter::isDeleteEqualTo())
        .findAll();
}

std::vector<ComboGroupProductObject> liveProductsOfGroup(store::Store& db, int64_t groupId) {
    return db.query<ComboGroupProductObject>()
        .where(ComboGroupProductObjectQueryFilter::groupIdEqualTo(groupId))
        .where(ComboGroupProductObjectQueryFilter::isDeleteEqualTo())
        .findAll();
}

std::optional<ComboObject> liveCombo(store::Store& db, int64_t comboId) {
    return db.query<ComboObject>()
        .where(ComboObjectQueryFilter::comboIdEqualTo(comboId))
        .where(ComboObjectQueryFilter::isDeleteEqualTo())
        .findFirst();
}

std::vector<ProductsComboObject> liveLinksOfProduct(store::Store& db, int64_t productId) {
    return db.query<ProductsComboObject>()
        .where(ProductsComboObjectQueryFilter::productIdEqualTo(productId))
        .where(ProductsComboObjectQueryFilter::isDeleteEqualTo())
        .findAll();
}

std::vector<ComboCategoryGroupingObject> comboTabs(store::Store& db, bool activeOnly, const std::vector<int64_t>& excludedIds) {
    auto query = db.query<ComboCategoryGroupingObject>();
    // where() changes the query in place, so its result can be dropped here and the activeOnly
    // condition added afterwards.
    query.where(ComboCategoryGroupingObjectQueryFilter::isDeleteEqualTo()).where(notAmong(&ComboCategoryGroupingObject::id, excludedIds));
    if (activeOnly) query.where(ComboCategoryGroupingObjectQueryFilter::is_activeEqualTo());
    return query.findAll();
}

std::vector<PromotionRulesObject> liveRules(store::Store& db) {
    // Reads the rules of all promotions in one query; PromotionSet::load() groups them by
    // promotion itself instead of asking for each one through liveRulesOfPromotion().
    return db.query<PromotionRulesObject>().where(PromotionRulesObjectQueryFilter::isDeleteEqualTo()).findAll();
}

std::vector<PromotionRulesObject> liveRulesOfPromotion(store::Store& db, int64_t promoId) {
    return db.query<PromotionRulesObject>()
        .where(PromotionRulesObjectQueryFilter::promoIdEqualTo(promoId))
        .where(PromotionRulesObjectQueryFilter::isDeleteEqualTo())
        .findAll();
}

std::vector<PromotionsObject> activePromotions(store::Store& db, const std::vector<int64_t>& ids) {
    std::vector<store::Cond> anyId;
    for (int64_t id : ids) anyId.push_back(PromotionsObjectQueryFilter::idEqualTo(id));
    auto query = db.query<PromotionsObject>();
    query.where(PromotionsObjectQueryFilter::isInactiveEqualTo());
    // The id conditions are alternatives to each other, and the group as a whole is joined to the
    // active test: ids 3 and 8 give active and (id 3 or id 8). With no ids this part is left out,
    // so a caller that means "none" has to stop before calling.
    if (!anyId.empty()) query.where(q::anyOfConds(std::move(anyId)));
    return query.findAll();
}

std::vector<CustomerPromotions> liveCustomerPromotions(store::Store& db) {
    // Both flags are tested, since an offer can be switched off without being deleted.
    return db.query<CustomerPromotions>()
        .where(CustomerPromotionsQueryFilter::is_deleteEqualTo())
        .where(CustomerPromotionsQueryFilter::enabledEqualTo())
        .findAll();
}

std::vector<SurchargeObject> automaticSurcharges(store::Store& db, const std::vector<int64_t>& excludedIds) {
    std::vector<store::Cond> excluded;
    for (int64_t id : excludedIds) excluded.push_back(SurchargeObjectQueryFilter::idEqualTo(id));
    auto query = db.query<SurchargeObject>();
    query.where(SurchargeObjectQueryFilter::isAutomaticEqualTo()).where(SurchargeObjectQueryFilter::isDeleteEqualTo());
    // The excluded ids are gathered into one "any of these" condition and negated as a whole, so a
    // surcharge stays only when it matches none of them.
    if (!excluded.empty()) query.where(q::notOf(q::anyOfConds(std::move(excluded))));
    return query.findAll();
}

std::optional<SurchargeObject> weekdaySurcharge(store::Store& db, int weekday, const std::vector<int64_t>& excludedIds) {
    // At most one surcharge is returned even when several apply on the day; the lowest database id
    // wins. The list is a temporary owned by this loop, so the chosen record can be moved out of
    // it.
    for (auto& s : automaticSurcharges(db, excludedIds))
        if (s.appliesOn(weekday)) return std::move(s);
    return std::nullopt;
}

}  // namespace vorn::deals
