#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboObject.h"
#include "deals/CustomerPromotions.h"
#include "deals/ProductsComboObject.h"
#include "deals/PromotionRulesObject.h"
#include "deals/PromotionsObject.h"
#include "deals/SurchargeObject.h"

namespace vorn {

class DataContext;

// The deals as the order screen, the kiosk, receipts and the payment screen read them: combos and their
// groups and menu tabs, upgrade links, promotions, loyalty rewards and automatic surcharges, with this
// terminal's data exclusions taken away where a list is offered. Lists come in database-id order.
class DealLookups {
public:
    explicit DealLookups(DataContext& ctx) : ctx_(ctx) {}

    // --- combos ---
    // The combo with that id, deleted or not; none for no id or the text "null". A text that is no whole
    // number is an error.
    Result<std::optional<ComboObject>> comboCoreSingle(const std::optional<std::string>& comboId);
    std::optional<ComboObject> getcomboById(int64_t comboId);
    // The combo of the first chosen group, deleted or not; no group is an error.
    Result<std::optional<ComboObject>> findFirstComboCore(const std::vector<ComboGroupObject>& chosenGroups);
    // The combo picker: live, not excluded combos whose name holds the text (ignoring case) and of the tab
    // when one is given; a blank text names every combo, and without a tab `isHidden` keeps active ones.
    std::vector<ComboObject> getComboCoreFilteredWithCategory(const std::string& text, std::optional<int64_t> comboCategoryId,
                                                              bool isHidden = false);
    // Live, not excluded menu tabs; the first only the active ones.
    std::vector<ComboCategoryGroupingObject> getComboCategoryGrouping();
    std::vector<ComboCategoryGroupingObject> allComboCategoryGroupingAll();
    std::vector<ComboGroupObject> getComboGroupbyComboId(int64_t comboId);
    // The choice group with that database id.
    std::optional<ComboGroupObject> getComboCategorybyCategoryId(int64_t id);
    // The combos a product can be upgraded to.
    std::vector<ProductsComboObject> getComboForProduct(int64_t productId);

    // --- promotions ---
    std::vector<PromotionRulesObject> getPromoForTheProduct();
    std::vector<PromotionRulesObject> getPromoRules(int64_t promoId);
    // Active promotions among the ids.
    std::vector<PromotionsObject> promoCore(const std::vector<int64_t>& promoIds);
    // The promotion with that id, active or not; none for no id. A text that is no whole number is an error.
    Result<std::optional<PromotionsObject>> promoCoreSingle(const std::optional<std::string>& promoId);
    std::vector<CustomerPromotions> getAllLiveCustomerPromotions();
    // The customer's order lines that took a loyalty reward.
    int64_t getfreeOrdersCount(const std::string& customerId);

    // --- surcharges ---
    std::vector<SurchargeObject> getSurcharges();

private:
    DataContext& ctx_;
};

}  // namespace vorn
