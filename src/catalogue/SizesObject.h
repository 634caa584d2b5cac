/*
 * Holds the sizes of a product and the modifiers a size rules out, with the conditions to look
 * them up. A product's id leads to its sizes, and the chosen size's id leads to its exclusions.
 * The two kinds spell their deleted flag differently, is_delete and isDelete, and the conditions
 * follow suit.
 */
#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A size a product is sold in; its amount replaces the product's own price on the line.
struct SizesObject {
    int64_t id = 0;
    int64_t productId = 0;
    std::string sizeName;
    // The full price in this size, not a surcharge: a product at 8.00 ordered in a size at 11.50
    // is priced at 11.50, not 19.50.
    double sizeAmount = 0;
    std::string createdAt;
    std::string updatedAt;
    int64_t userId = 0;
    // Test for a value before calculating with it; a record built in memory starts without one.
    std::optional<double> multiplier;
    int64_t is_delete = 0;

    static const rec::Schema<SizesObject>& schema();
    VORN_COPY_WITH(SizesObject)
    static SizesObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<SizesObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// A modifier that is not offered when the product is ordered in size `sizeId`.
struct SizeExcludedModifiersObject {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t productId = 0;
    int64_t sizeId = 0;
    // The id of a single modifier, so ruling out a whole group takes one record for each of its
    // modifiers.
    int64_t modfierId = 0;
    int64_t isDelete = 0;
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<SizeExcludedModifiersObject>& schema();
    VORN_COPY_WITH(SizeExcludedModifiersObject)
    static SizeExcludedModifiersObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<SizeExcludedModifiersObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using SizesResponseRoot = rec::DownloadRoot<SizesObject>;
using SizeExcludedModifiers = rec::DownloadRoot<SizeExcludedModifiersObject>;
Result<SizesResponseRoot> sizesResponseRootFromJson(std::string_view text);
Result<SizeExcludedModifiers> sizeExcludedModifiersFromJson(std::string_view text);

struct SizesObjectQueryFilter {
    static store::Cond productIdEqualTo(int64_t v) { return store::q::eq(&SizesObject::productId, v); }
    static store::Cond is_deleteEqualTo() { return store::q::eq(&SizesObject::is_delete, int64_t{0}); }
};
struct SizeExcludedModifiersObjectQueryFilter {
    static store::Cond sizeIdEqualTo(int64_t v) { return store::q::eq(&SizeExcludedModifiersObject::sizeId, v); }
    // Combine with the size condition, so that an exclusion flagged as deleted no longer hides its
    // modifier.
    static store::Cond isDeleteEqualTo() { return store::q::eq(&SizeExcludedModifiersObject::isDelete, int64_t{0}); }
};

}  // namespace vorn
