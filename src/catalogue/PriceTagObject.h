/*
 * Holds the venue's price tags and the price a product has under a tag, with their JSON forms and
 * query conditions. A product price refers to its tag through pricetagsId, so it is found by
 * combining the tag condition with the product condition. Only the tag record carries a deleted
 * flag.
 */
#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A named alternative price list of the venue.
struct PriceTagObject {
    // Empty until the record has an id, so test it before use; no number such as 0 stands in.
    std::optional<int64_t> id;
    int64_t userId = 0;
    std::string tagName;
    // A whole number, unlike the price of a product under a tag, which can hold fractions.
    int64_t tagPrice = 0;
    int64_t productId = 0;
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<PriceTagObject>& schema();
    VORN_COPY_WITH(PriceTagObject)
    static PriceTagObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<PriceTagObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// The price of one product under one price tag.
struct ProductPriceTagObject {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t productId = 0;
    int64_t pricetagsId = 0;
    double price = 0;

    static const rec::Schema<ProductPriceTagObject>& schema();
    VORN_COPY_WITH(ProductPriceTagObject)
    static ProductPriceTagObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<ProductPriceTagObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using PriceTagResponseRoot = rec::DownloadRoot<PriceTagObject>;
using ProductPriceTagRoot = rec::DownloadRoot<ProductPriceTagObject>;
Result<PriceTagResponseRoot> priceTagResponseRootFromJson(std::string_view text);
Result<ProductPriceTagRoot> productPriceTagRootFromJson(std::string_view text);

struct PriceTagObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&PriceTagObject::isDelete, int64_t{0}); }
};
struct ProductPriceTagObjectQueryFilter {
    // Combine with the product condition below: tag 2 and product 7 together narrow the search to
    // that product's price under that tag.
    static store::Cond pricetagsIdEqualTo(int64_t v) { return store::q::eq(&ProductPriceTagObject::pricetagsId, v); }
    static store::Cond productIdEqualTo(int64_t v) { return store::q::eq(&ProductPriceTagObject::productId, v); }
};

}  // namespace vorn
