#pragma once
// How a price tag re-prices cart lines. The order session calls these on its unsent cart (the whole cart)
// or on its selected line; sent lines are never given to them.
//
//   applyTagToCart(cart, tag, data.getProductPriceTagByTagId(*tag.id));
//   clearTags(cart);   // "Reset": every line back to its price without a tag
#include <vector>

#include "catalogue/PriceTagObject.h"
#include "data/OrderModel.h"

namespace vorn {

// Lines whose product the tag prices take the tag; a plain line (no size, no combo, no asked price) also
// takes the tag's price when it is above 0. A tag price of 0, or no price for the product, keeps the
// line's price; lines of other products keep their tag and price.
void applyTagToCart(std::vector<OrderModel>& cart, const PriceTagObject& tag, const std::vector<ProductPriceTagObject>& prices);
// One line takes the tag, and its price when the line is plain and the price is above 0.
void applyTagToLine(OrderModel& line, const PriceTagObject& tag, const std::vector<ProductPriceTagObject>& prices);
// Every line loses its tag and returns to the price it had before a tag changed it (a size price, an
// asked price, a combo share), never to the product's sale price.
void clearTags(std::vector<OrderModel>& cart);
// The one line loses its tag; its price stays.
void clearTag(OrderModel& line);
// The operator set the line's price by hand: that price is the line's own from now on.
void priceSetByHand(OrderModel& line, double unitPrice);

}  // namespace vorn
