/*
 * Describes the three ways a product comes to offer modifiers: a group linked to the product, a
 * group linked to its category, and a single modifier linked to the product. The full offer is
 * therefore gathered from all three kinds, two searched by product id and one by category id. The
 * kinds share the same two query conditions.
 */
#pragma once
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// Product `productId` offers the whole modifier group whose modicatId is `modfiercatId`.
struct ProModiCatObject {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t productId = 0;
    // Matches a group's modicatId, not its database id; the two can differ once a group has been
    // downloaded again.
    int64_t modfiercatId = 0;
    int64_t isDelete = 0;
    // A date-time value here, while the two other link kinds keep their stamps as text, so stamps
    // of different kinds cannot be compared directly.
    rec::DateTime createdAt;
    rec::DateTime updatedAt;

    static const rec::Schema<ProModiCatObject>& schema();
    VORN_COPY_WITH(ProModiCatObject)
    static ProModiCatObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<ProModiCatObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// The products of the product category `productId` (a category id, despite the name) offer the whole
// modifier group `modifierscategoriesId`, with a forced count.
struct ProductModifierObject {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t productId = 0;
    int64_t modifierscategoriesId = 0;
    int64_t forcedCount = 0;
    std::string createdAt;
    std::string updatedAt;
    int64_t isDelete = 0;

    static const rec::Schema<ProductModifierObject>& schema();
    VORN_COPY_WITH(ProductModifierObject)
    static ProductModifierObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<ProductModifierObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

// Product `productId` offers the single modifier `modfierId`, shown under the group `modCatId`.
struct ProductModifierDirectMappingObject {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t productId = 0;
    int64_t modfierId = 0;
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;
    // The group the modifier appears under; the link does not offer the rest of that group.
    int64_t modCatId = 0;

    static const rec::Schema<ProductModifierDirectMappingObject>& schema();
    VORN_COPY_WITH(ProductModifierDirectMappingObject)
    static ProductModifierDirectMappingObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<ProductModifierDirectMappingObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using ProModiCat = rec::DownloadRoot<ProModiCatObject>;
using ProductModifierMapping = rec::DownloadRoot<ProductModifierObject>;
using ProductModifierDirectMapping = rec::DownloadRoot<ProductModifierDirectMappingObject>;
Result<ProModiCat> proModiCatFromJson(std::string_view text);
Result<ProductModifierMapping> productModifierMappingFromJson(std::string_view text);
Result<ProductModifierDirectMapping> productModifierDirectMappingFromJson(std::string_view text);

// The one product-keyed condition the link kinds share.
template <class R>
struct ProductIdFilter {
    // R must have members named productId and isDelete; a link kind without them fails to compile
    // where the condition is used. For ProductModifierObject pass the category id: for product 7
    // in category 3 the value is 3, for the two other kinds 7.
    static store::Cond productIdEqualTo(int64_t v) { return store::q::eq(&R::productId, v); }
    // Not implied by the product condition; combine both to leave out deleted links.
    static store::Cond isDeleteEqualTo() { return store::q::eq(&R::isDelete, int64_t{0}); }
};
struct ProModiCatObjectQueryFilter : ProductIdFilter<ProModiCatObject> {};
struct ProductModifierObjectQueryFilter : ProductIdFilter<ProductModifierObject> {};
struct ProductModifierDirectMappingObjectQueryFilter : ProductIdFilter<ProductModifierDirectMappingObject> {};

}  // namespace vorn
