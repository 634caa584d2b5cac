#pragma once
// The kiosk's one long-lived service: the products and categories the kiosk may show, and the venue's
// suggested products (the setting "KIOSK_SELECTED_PRODUCTS", ids joined by commas), kept and turned into
// ready-made cart lines for the checkout. Made once at start-up and registered by type.
//
//   SelfkioskController kiosk(data, pref);
//   std::vector<OrderModel> offer = kiosk.getFilteredSuggestedItems(cart);
#include <string>
#include <vector>

#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "data/OrderModel.h"

namespace vorn {

class DatabaseController;
class Pref;

class SelfkioskController {
public:
    SelfkioskController(DatabaseController& data, Pref& pref) : data_(data), pref_(pref) {}

    // Products not deleted, less the exclusions, by category.
    std::vector<ProductObject> getProducts();
    // The kiosk's categories, with today's availability windows.
    std::vector<CategoryObject> getCategory();

    // The products the setting names, in its order; pieces that are empty, no number or no stored product
    // are skipped. No catalogue filter: a suggested product marked inactive is still offered.
    std::vector<ProductObject> getAllSuggestedProducts();
    // Appends the product's id unless it is listed.
    void addSuggestedProducts(const ProductObject& product);
    // Removes the first piece equal to `productId`.
    void deleteSuggestedProducts(const std::string& productId);
    // The suggested products no line of the cart holds (combo lines too), each as a one-piece line at its
    // sale price, without modifiers or size.
    std::vector<OrderModel> getFilteredSuggestedItems(const std::vector<OrderModel>& cartLines);

private:
    DatabaseController& data_;
    Pref& pref_;
};

}  // namespace vorn
