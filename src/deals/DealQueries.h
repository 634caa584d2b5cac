#pragma once
#include <optional>
#include <vector>

#include "core/Result.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboGroupProductObject.h"
#include "deals/ComboObject.h"
#include "deals/DealKinds.h"
#include "deals/CustomerPromotions.h"
#include "deals/ProductsComboObject.h"
#include "deals/PromotionRulesObject.h"
#include "deals/PromotionsObject.h"
#include "deals/SurchargeObject.h"
#include "store/Store.h"

// The lookups of the deal records. Results come in database-id order; lists that take data exclusions
// away are given the excluded ids of their kind (an empty list excludes nothing).
namespace vorn::deals {

// The extra price of a product taken in a combo group: the first record of that pair, deleted or not, with
// a null price read as 0; nothing when the product is not in the group.
std::optional<double> comboExtraPrice(store::Store& db, int64_t productId, int64_t groupId);

// A combo's live choice groups.
std::vector<ComboGroupObject> liveGroupsOfCombo(store::Store& db, int64_t comboId);
// A group's live products.
std::vector<ComboGroupProductObject> liveProductsOfGroup(store::Store& db, int64_t groupId);
// The live combo with this id.
std::optional<ComboObject> liveCombo(store::Store& db, int64_t comboId);
// The live product-to-combo links of a product.
std::vector<ProductsComboObject> liveLinksOfProduct(store::Store& db, int64_t productId);
// The live combo menu tabs, not excluded; `activeOnly` keeps those with `is_active` 1.
std::vector<ComboCategoryGroupingObject> comboTabs(store::Store& db, bool activeOnly, const std::vector<int64_t>& excludedIds = {});

// Every live promotion rule, and those of one promotion.
std::vector<PromotionRulesObject> liveRules(store::Store& db);
std::vector<PromotionRulesObject> liveRulesOfPromotion(store::Store& db, int64_t promoId);
// The active promotions among the ids (an empty list names no id, so every active promotion).
std::vector<PromotionsObject> activePromotions(store::Store& db, const std::vector<int64_t>& ids);

// The enabled, undeleted customer promotions.
std::vector<CustomerPromotions> liveCustomerPromotions(store::Store& db);

// The automatic, undeleted surcharges whose back-office id is not excluded.
std::vector<SurchargeObject> automaticSurcharges(store::Store& db, const std::vector<int64_t>& excludedIds = {});
// The first of those that applies on the ISO weekday (1 Monday to 7 Sunday).
std::optional<SurchargeObject> weekdaySurcharge(store::Store& db, int weekday, const std::vector<int64_t>& excludedIds = {});

}  // namespace vorn::deals
