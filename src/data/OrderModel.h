#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "catalogue/PriceTagObject.h"
#include "catalogue/ProductObject.h"
#include "core/Result.h"
#include "data/ModifierModel.h"

namespace vorn {

class Pref;
namespace store {
class Store;
}

// One line of a cart as the order screen, the kiosk and online intake build it; stored as an OrderObject
// with its OrderModifierObject rows.
struct OrderModel {
    std::optional<std::string> id;  // the stored line's orderId; none before it is stored
    double count = 0;
    int64_t voidItem = 0;  // 1 voided
    std::string batch;     // the send batch the line was stored in
    std::optional<std::string> voidReason;
    std::optional<std::string> kitchenNote;
    std::optional<double> notePrice;
    std::optional<double> rateOfDiscount;  // percent; 100 makes the line free
    double tempRate = 0;                   // unit price
    // In memory only: the unit price the line had before a price tag re-priced it (its size price, asked
    // price or sale price), so taking the tag off gives that back; none while no tag changed the price.
    std::optional<double> untaggedRate;
    ProductObject menu;
    std::optional<PriceTagObject> tag;
    std::optional<int64_t> sizeId;
    std::optional<std::string> size;
    std::vector<ModifierModel> modifiers;  // in the order they were chosen
    int64_t printKot = 0;                  // 1 once sent to the kitchen
    int64_t paidCount = 0;                 // units paid by split tenders
    std::optional<int64_t> refund;
    int64_t createBy = 0;
    std::optional<std::string> promoId;
    std::optional<std::string> comboId;
    std::optional<std::string> comboBatch;
    std::optional<double> comboCombinedPrice;
    // combo group id -> product id -> quantity: the combo choices, so a combo line can be edited again.
    std::optional<std::map<int64_t, std::map<int64_t, int64_t>>> selectedComboCore;
    std::optional<Json> selectedProductsCategory;  // carried along untouched
    std::optional<int64_t> customerPromoId;
    bool isCustomerReward = false;
    std::optional<std::string> customerId;
    std::vector<std::string> rewardProductIds;

    // The unit price times the count (modifiers, note price and discount left out).
    double get() const { return tempRate * count; }

    // A copy with the id and/or the count replaced; an id given as none empties it. A copy is never a
    // customer reward.
    OrderModel copyWith(std::optional<std::optional<std::string>> newId = std::nullopt,
                        std::optional<double> newCount = std::nullopt) const;
    OrderModel withId(std::optional<std::string> newId) const { return copyWith(std::move(newId)); }
    OrderModel withCount(double newCount) const { return copyWith(std::nullopt, newCount); }

    // The product's category; fails when the product has none.
    Result<std::optional<CategoryObject>> getCategory(store::Store& db) const;
    std::optional<SubCategoryObject> getSubCategoryById(store::Store& db) const;
    // Marked done on this terminal's kitchen display (a setting of this terminal only).
    bool isCompleted(store::Store& db, const Pref& pref) const;

    // The line's JSON form for the customer display and the diagnosis exchange; the combo's name is looked
    // up in `db` when one is given.
    Json toJson(store::Store* db = nullptr) const;
    static Result<OrderModel> fromJson(const Json& j);
};

}  // namespace vorn
