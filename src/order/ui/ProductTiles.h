#pragma once
// What a product tile shows: its name, its price under the price tag in force, its colour or photo and
// the count of it in the unsent cart. Built for the products of the category shown; the tag prices are
// read once per tag and kept until the tag changes.
#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/ProductObject.h"
#include "data/OrderModel.h"

namespace vorn::ui {

// The settings a tile reads.
struct TileSettings {
    bool showImages = false;     // "SHOW_IMAGES"
    bool showShortName = false;  // "SHOW_PRODUCT_SHORT_NAME"
    int nameSize = 16;           // "PRODUCT_NAME"
    bool dark = false;
};

struct ProductTileView {
    int64_t id = 0;
    QString name;
    bool outlinedName = false;  // white letters outlined in black (the short-name style)
    QString price;              // " $3.20", or "$4.5" from the first size
    bool priceOutlined = true;  // the tile's own price over a photo; elsewhere plain text
    std::optional<QColor> background;
    QString photo;         // the address of a picture to show; empty: none
    bool backing = false;  // name and price stand on the canvas at 50 % (the product has a photo text)
    QString badge;         // "x 2.0" while the cart holds it
};

// Whether a photo text is blank: empty after trimming blanks (a missing one is not blank).
bool photoIsBlank(const std::optional<std::string>& photo);
// The picture the tile may show: with photos on, a photo text that is present, not blank, not "null" and
// not one of the retired server's addresses.
QString tilePhoto(const ProductObject& p, bool showImages);
std::optional<QColor> tileBackground(const ProductObject& p, const TileSettings& s);
// The badge: "x " and the count as a decimal ("x 2.0"); empty at 0.
QString countBadge(double count);
// The unsent units of each product.
std::unordered_map<int64_t, double> cartCounts(const std::vector<OrderModel>& unsent);

// The prices of products under one price tag, read once per product while that tag is in force.
class TagPriceCache {
public:
    // Gives the tag's price of a product, none when the tag has none.
    using Fetch = std::function<std::optional<double>(int64_t tagId, int64_t productId)>;
    explicit TagPriceCache(Fetch fetch) : fetch_(std::move(fetch)) {}
    // The product's price under the tag: the tag's own when it exists and is not 0, else the sale price.
    double price(std::optional<int64_t> tagId, const ProductObject& p);
    void clear() { prices_.clear(); }
    size_t fetches() const { return fetches_; }

private:
    Fetch fetch_;
    std::optional<int64_t> tag_;
    std::unordered_map<int64_t, std::optional<double>> prices_;
    size_t fetches_ = 0;
};

// A tile for each product, in list order. `firstSizePrice` gives the first size's amount of a product
// without a price of its own (none: it has no sizes).
std::vector<ProductTileView> buildTiles(const std::vector<ProductObject>& products, const TileSettings& s,
                                        const std::unordered_map<int64_t, double>& counts,
                                        const std::function<double(const ProductObject&)>& tagPrice,
                                        const std::function<std::optional<double>(int64_t)>& firstSizePrice);

}  // namespace vorn::ui
