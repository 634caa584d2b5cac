/*
 * Lists the deal record types the kiosk keeps or downloads and registers them with the store. Each
 * entry of dealKinds() ties a record type to its download path and, where a second type is named,
 * to the envelope its reply is decoded into; registerDealCollections() hands the same list to the
 * store.
 */
#include "deals/DealKinds.h"

#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboCategoryObject.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboGroupProductObject.h"
#include "deals/ComboObject.h"
#include "deals/ComboProductMappingObject.h"
#include "deals/CouponRoot.h"
#include "deals/CustomerPromotions.h"
#include "deals/ProductsComboObject.h"
#include "deals/PromotionRulesObject.h"
#include "deals/PromotionsObject.h"
#include "deals/SurchargeObject.h"

namespace vorn::deals {

using store::downloadedKind;

const std::vector<store::Kind>& dealKinds() {
    // Built once, on the first call, and returned by reference afterwards. A new deal record needs
    // an entry here, or registerDealCollections() will not pass it to the store. The coupon path
    // is also written out in getCoupons(), so a change of path concerns both places.
    static const std::vector<store::Kind> kinds = {
        downloadedKind<ComboObject>("get_combos"),
        downloadedKind<ComboGroupObject, ComboGroup>("combogroups_get_app"),
        downloadedKind<ComboGroupProductObject>("combogroup_product_mapping_get_app"),
        downloadedKind<ComboCategoryGroupingObject, ComboCategory>("get_combo_cat_app"),
        downloadedKind<ProductsComboObject>("product_combo_mapping_app"),
        downloadedKind<ComboProductMappingObject>("get_combo_prod_map"),
        store::localKind<ComboCategoryObject>(),
        downloadedKind<PromotionsObject>("get_promotion_app"),
        downloadedKind<PromotionRulesObject>("get_promotion_rules_app"),
        downloadedKind<CustomerPromotions, CustomerPromotionsDownSync>("down-sync-customer-promotion"),
        downloadedKind<SurchargeObject, Surcharge>("get_surcharge_mobile"),
        // The kiosk's coupons: the whole list at every opening of the cart, never stored.
        downloadedKind<coupon::CouponData, coupon::CouponRoot>("get_coupons_kiosk", false),
    };
    return kinds;
}

Status registerDealCollections(store::Store& db) { return store::registerKinds(db, dealKinds()); }

}  // namespace vorn::deals
