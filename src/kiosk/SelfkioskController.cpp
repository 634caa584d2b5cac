/*
 * Serves the kiosk's catalogue reads and keeps the suggested products as one comma-joined setting.
 * Adding and deleting both split the text, change the pieces and write the whole list back, so
 * nothing is cached and each read sees the current setting. For the checkout, the ids are resolved
 * to products, those already in the cart are removed, and the rest become order lines.
 */
#include "kiosk/SelfkioskController.h"

#include <algorithm>

#include "base/Pref.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "data/MenuQueries.h"
#include "kiosk/KioskSettings.h"

namespace vorn {

namespace {

// Keeps empty pieces, so joined() restores the text exactly: "3,,7" gives "3", "" and "7". An
// empty text gives one empty piece, not an empty list.
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ',';
        out += parts[i];
    }
    return out;
}

}  // namespace

std::vector<ProductObject> SelfkioskController::getProducts() { return data_.menu().getAllProductsSortedByCategroy(); }

std::vector<CategoryObject> SelfkioskController::getCategory() { return data_.menu().getAllCategory(true); }

std::vector<ProductObject> SelfkioskController::getAllSuggestedProducts() {
    std::vector<ProductObject> out;
    for (const auto& piece : pieces(pref_.get(key::KIOSK_SELECTED_PRODUCTS))) {
        if (piece.empty()) continue;
        const std::optional<int64_t> id = parseInteger(piece);
        if (!id) continue;
        auto product = data_.menu().productByIdSync(*id);
        if (product) out.push_back(std::move(*product));
    }
    return out;
}

void SelfkioskController::addSuggestedProducts(const ProductObject& product) {
    auto parts = pieces(pref_.get(key::KIOSK_SELECTED_PRODUCTS));
    const std::string id = std::to_string(product.id);
    // Added to an empty setting, id 5 is stored as ",5"; getAllSuggestedProducts() skips the empty
    // piece in front.
    if (std::find(parts.begin(), parts.end(), id) == parts.end()) parts.push_back(id);
    (void)pref_.set(key::KIOSK_SELECTED_PRODUCTS, joined(parts));
}

void SelfkioskController::deleteSuggestedProducts(const std::string& productId) {
    auto parts = pieces(pref_.get(key::KIOSK_SELECTED_PRODUCTS));
    // Compares text, not numbers, so "07" is not removed by "7". Without a match the same list is
    // written back.
    auto it = std::find(parts.begin(), parts.end(), productId);
    if (it != parts.end()) parts.erase(it);
    (void)pref_.set(key::KIOSK_SELECTED_PRODUCTS, joined(parts));
}

std::vector<OrderModel> SelfkioskController::getFilteredSuggestedItems(const std::vector<OrderModel>& cartLines) {
    std::vector<ProductObject> products = getAllSuggestedProducts();
    for (const auto& line : cartLines)
        products.erase(std::remove_if(products.begin(), products.end(), [&](const ProductObject& p) { return p.id == line.menu.id; }),
                       products.end());
    std::vector<OrderModel> out;
    out.reserve(products.size());
    for (auto& p : products) {
        OrderModel l;
        l.count = 1.0;
        // The price is read before the next line moves the product into the order line.
        l.tempRate = p.salePrice;
        l.menu = std::move(p);
        l.batch = "";
        l.voidReason = "";
        l.kitchenNote = "";
        l.notePrice = 0.0;
        l.rateOfDiscount = 0.0;
        l.sizeId = 0;
        l.refund = 0;
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace vorn
