/*
 * Each method is one or more reads of the store behind the data context; the object holds only
 * that reference and caches nothing, so the context must outlive it and every call asks the store
 * again. Ids that arrive as text go through one shared parser, which keeps "no id" apart from "bad
 * id". Single records fetched by database id come back whatever their flags say, while offered
 * lists are filtered, some of them also by the exclusions kept on this terminal.
 */
#include "data/DealLookups.h"

#include "base/Pref.h"
#include "core/ParseInteger.h"
#include "catalogue/CatalogueQueries.h"
#include "data/DataContext.h"
#include "deals/DealQueries.h"
#include "sales/OrderObject.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;

namespace {
// An empty list leaves nothing out (the negation of an empty any-of would match nothing).
template <class R, class M>
store::Cond notAmong(M R::*member, const std::vector<int64_t>& ids) {
    return ids.empty() ? q::all() : q::notOf(q::anyOf(member, ids));
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// Three outcomes: an empty optional for no id, a number, or an error. With `nullText` set, the
// text "null" counts as no id; without it the same text reaches the parser and fails. An empty
// text is not treated as missing, it goes to the parser too.
Result<std::optional<int64_t>> wholeNumberOrNone(const std::optional<std::string>& text, bool nullText) {
    if (!text || (nullText && *text == "null")) return std::optional<int64_t>{};
    auto n = parseInteger(*text);
    if (!n) return fail("\"" + *text + "\" is not a whole number", Error::Code::Invalid);
    return std::optional<int64_t>{*n};
}
}  // namespace

// --- combos ---

Result<std::optional<ComboObject>> DealLookups::comboCoreSingle(const std::optional<std::string>& comboId) {
    auto id = wholeNumberOrNone(comboId, true);
    if (!id) return id.error();
    // The outer result says whether the text could be read, the inner optional whether there was
    // an id at all. The double dereference below needs both checks first.
    if (!*id) return std::optional<ComboObject>{};
    return ctx_.db().get<ComboObject>(**id);
}

std::optional<ComboObject> DealLookups::getcomboById(int64_t comboId) { return deals::liveCombo(ctx_.db(), comboId); }

Result<std::optional<ComboObject>> DealLookups::findFirstComboCore(const std::vector<ComboGroupObject>& chosenGroups) {
    // front() on an empty list is undefined, so this case must leave first. Only the first group
    // decides; later ones are not compared with it.
    if (chosenGroups.empty()) return fail("no chosen group names a combo", Error::Code::Invalid);
    return ctx_.db().get<ComboObject>(chosenGroups.front().comboId);
}

std::vector<ComboObject> DealLookups::getComboCoreFilteredWithCategory(const std::string& text, std::optional<int64_t> comboCategoryId,
                                                                       bool isHidden) {
    auto& db = ctx_.db();
    auto query = db.query<ComboObject>();
    query.where(q::eq(&ComboObject::isDelete, int64_t{0})).where(notAmong(&ComboObject::comboId, getExclusions(db, exclusionKeys::COMBOS)));
    if (!blank(text)) query.where(q::containsFold(&ComboObject::comboName, text));
    // A given tab wins over `isHidden`: with tab 7 and `isHidden` true, inactive combos of tab 7
    // are still listed. The active filter applies only with no tab and a blank text, so a typed
    // name finds inactive combos as well.
    if (comboCategoryId) query.where(q::eq(&ComboObject::combo_cat_id, *comboCategoryId));
    else if (blank(text) && isHidden) query.where(q::eq(&ComboObject::isActive, int64_t{1}));
    return query.findAll();
}

std::vector<ComboCategoryGroupingObject> DealLookups::getComboCategoryGrouping() {
    return deals::comboTabs(ctx_.db(), true, getExclusions(ctx_.db(), exclusionKeys::COMBO_CATEGORY));
}

std::vector<ComboCategoryGroupingObject> DealLookups::allComboCategoryGroupingAll() {
    return deals::comboTabs(ctx_.db(), false, getExclusions(ctx_.db(), exclusionKeys::COMBO_CATEGORY));
}

std::vector<ComboGroupObject> DealLookups::getComboGroupbyComboId(int64_t comboId) { return deals::liveGroupsOfCombo(ctx_.db(), comboId); }

std::optional<ComboGroupObject> DealLookups::getComboCategorybyCategoryId(int64_t id) { return ctx_.db().get<ComboGroupObject>(id); }

std::vector<ProductsComboObject> DealLookups::getComboForProduct(int64_t productId) {
    return deals::liveLinksOfProduct(ctx_.db(), productId);
}

// --- promotions ---

std::vector<PromotionRulesObject> DealLookups::getPromoForTheProduct() { return deals::liveRules(ctx_.db()); }

std::vector<PromotionRulesObject> DealLookups::getPromoRules(int64_t promoId) { return deals::liveRulesOfPromotion(ctx_.db(), promoId); }

std::vector<PromotionsObject> DealLookups::promoCore(const std::vector<int64_t>& promoIds) {
    return deals::activePromotions(ctx_.db(), promoIds);
}

Result<std::optional<PromotionsObject>> DealLookups::promoCoreSingle(const std::optional<std::string>& promoId) {
    // Unlike in comboCoreSingle, the text "null" is an error here.
    auto id = wholeNumberOrNone(promoId, false);
    if (!id) return id.error();
    if (!*id) return std::optional<PromotionsObject>{};
    return ctx_.db().get<PromotionsObject>(**id);
}

std::vector<CustomerPromotions> DealLookups::getAllLiveCustomerPromotions() { return deals::liveCustomerPromotions(ctx_.db()); }

// Counts order lines, not tickets: two rewarded lines on one ticket give 2.
int64_t DealLookups::getfreeOrdersCount(const std::string& customerId) {
    return ctx_.db()
        .query<OrderObject>()
        .where(q::eq(&OrderObject::customerid, customerId))
        .where(q::notNull(&OrderObject::customerPromoId))
        .count();
}

// --- surcharges ---

std::vector<SurchargeObject> DealLookups::getSurcharges() {
    return deals::automaticSurcharges(ctx_.db(), getExclusions(ctx_.db(), exclusionKeys::SURCHARGE));
}

}  // namespace vorn
