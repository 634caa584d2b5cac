/*
 * Turns products into the views their tiles draw, from the tile settings, the unsent cart's counts
 * and two price callbacks. buildTiles drives the rest: it picks each name, asks the photo and
 * background helpers, prices the tile and looks up its badge in a map such as cartCounts makes.
 * TagPriceCache stands apart and keeps fetched prices between builds.
 */
#include "order/ui/ProductTiles.h"

#include "base/ShownMoney.h"
#include "shared/ui/OrderFormat.h"

namespace vorn::ui {

bool photoIsBlank(const std::optional<std::string>& photo) {
    if (!photo) return false;
    return photo->find_first_not_of(" \t\r\n") == std::string::npos;
}

QString tilePhoto(const ProductObject& p, bool showImages) {
    if (!showImages || !p.photo || photoIsBlank(p.photo)) return {};
    if (*p.photo == "null" || p.photo->find("vorn_server3") != std::string::npos) return {};
    return QString::fromStdString(*p.photo).trimmed();
}

std::optional<QColor> tileBackground(const ProductObject& p, const TileSettings& s) {
    if (s.showImages && !photoIsBlank(p.photo)) return std::nullopt;
    // This one colour follows the theme, and it stays fully opaque because it returns before the
    // halving below.
    if (p.color && *p.color == "#303030") return s.dark ? QColor(Qt::black) : QColor(Qt::white);
    auto c = colorFromHex(p.color);
    if (!c) return std::nullopt;
    c->setAlphaF(c->alphaF() * 0.5);
    return c;
}

QString countBadge(double count) {
    if (count == 0) return {};
    return QStringLiteral("x ") + plainNumber(count);
}

std::unordered_map<int64_t, double> cartCounts(const std::vector<OrderModel>& unsent) {
    std::unordered_map<int64_t, double> out;
    // Lines of one product add up: counts 1 and 2 for the same id give 3.
    for (const auto& l : unsent) out[l.menu.id] += l.count;
    return out;
}

double TagPriceCache::price(std::optional<int64_t> tagId, const ProductObject& p) {
    if (!tagId) return p.salePrice;
    // A call without a tag returns above and leaves the cache alone, so going from tag 5 to none
    // and back reuses the prices. Going from 5 to 6 drops them, or 6 would show 5's amounts.
    if (tag_ != tagId) {
        prices_.clear();
        tag_ = tagId;
    }
    auto it = prices_.find(p.id);
    if (it == prices_.end()) {
        ++fetches_;
        // An absent price is stored too, as an empty optional, so a product the tag does not price
        // is not fetched again.
        it = prices_.emplace(p.id, fetch_ ? fetch_(*tagId, p.id) : std::nullopt).first;
    }
    if (it->second && *it->second != 0) return *it->second;
    return p.salePrice;
}

std::vector<ProductTileView> buildTiles(const std::vector<ProductObject>& products, const TileSettings& s,
                                        const std::unordered_map<int64_t, double>& counts,
                                        const std::function<double(const ProductObject&)>& tagPrice,
                                        const std::function<std::optional<double>(int64_t)>& firstSizePrice) {
    std::vector<ProductTileView> out;
    out.reserve(products.size());
    for (const ProductObject& p : products) {
        ProductTileView t;
        t.id = p.id;
        if (s.showShortName) {
            t.name = QString::fromStdString(p.shortName ? *p.shortName : p.name);
            t.outlinedName = true;
        } else {
            t.name = QString::fromStdString(p.name);
        }
        t.backing = !photoIsBlank(p.photo);
        t.photo = tilePhoto(p, s.showImages);
        t.background = tileBackground(p, s);
        if (p.salePrice > 0) {
            t.price = QStringLiteral(" ") + shownMoney(tagPrice ? tagPrice(p) : p.salePrice);
            // The outline keeps a price readable over a photo; on a plain tile it only blurs the digits.
            t.priceOutlined = !t.photo.isEmpty();
        } else {
            // The tag price is not asked for here; without a size or a callback the tile shows 0.
            const std::optional<double> size = firstSizePrice ? firstSizePrice(p.id) : std::nullopt;
            t.price = shownMoney(size.value_or(0));
            t.priceOutlined = false;
        }
        auto c = counts.find(p.id);
        t.badge = countBadge(c == counts.end() ? 0 : c->second);
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace vorn::ui
