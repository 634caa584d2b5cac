/*
 * Moves cart lines between their own price and a price tag's. takePrice is the step both apply
 * functions share: it saves the line's own price in untaggedRate when a tag first changes it, and
 * clearTags puts that price back.
 */
#include "order/PriceTagRules.h"

namespace vorn {

namespace {

const ProductPriceTagObject* priceOf(const std::vector<ProductPriceTagObject>& prices, int64_t productId) {
    for (const auto& r : prices)
        if (r.productId == productId) return &r;
    return nullptr;
}

bool askedPrice(const OrderModel& l) { return l.menu.askprice.value_or(0) != 0; }

// A sized line keeps its size's price and a combo line its share of the combo price.
bool repriceable(const OrderModel& l) { return !askedPrice(l) && !l.size && !l.comboId; }

void takePrice(OrderModel& l, const ProductPriceTagObject& r) {
    if (!repriceable(l) || r.price <= 0) return;
    // Saved from the first tag only: a line at 10 tagged to 8 and then to 7 still remembers 10, so
    // clearTags gives 10 and not 8.
    if (!l.untaggedRate) l.untaggedRate = l.tempRate;
    l.tempRate = r.price;
}

}  // namespace

void applyTagToCart(std::vector<OrderModel>& cart, const PriceTagObject& tag, const std::vector<ProductPriceTagObject>& prices) {
    for (auto& l : cart) {
        if (askedPrice(l)) continue;
        const ProductPriceTagObject* r = priceOf(prices, l.menu.id);
        if (!r) continue;
        takePrice(l, *r);
        l.tag = tag;
    }
}

void applyTagToLine(OrderModel& line, const PriceTagObject& tag, const std::vector<ProductPriceTagObject>& prices) {
    line.tag = tag;
    if (const ProductPriceTagObject* r = priceOf(prices, line.menu.id)) takePrice(line, *r);
}

void clearTags(std::vector<OrderModel>& cart) {
    for (auto& l : cart) {
        l.tag.reset();
        if (l.untaggedRate) l.tempRate = *l.untaggedRate;
        l.untaggedRate.reset();
    }
}

void clearTag(OrderModel& line) { line.tag.reset(); }

void priceSetByHand(OrderModel& line, double unitPrice) {
    line.tempRate = unitPrice;
    // With no saved price left, a later clearTags keeps the one set by hand.
    line.untaggedRate.reset();
}

}  // namespace vorn
