/*
 * Holds a menu item as downloaded and stored, together with the kiosk's choices for an open cart
 * line, and offers the conditions and the sort key to query it. The stored part passes through the
 * schema to JSON and the database, while count, selected modifiers and selected size live only in
 * memory. Products arrive in bulk as ProductModel or one at a time as ProductModelN.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ModifiersObject.h"
#include "catalogue/SizesObject.h"
#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// One item of the menu.
struct ProductObject {
    int64_t id = 0;
    std::optional<int64_t> categoryId;
    std::optional<int64_t> subcategoryId;
    std::optional<int64_t> userId;
    std::string name;
    std::optional<std::string> shortName;
    std::optional<std::string> description;
    // The product's own price; on a line with a selected size the size's amount takes its place.
    double salePrice = 0;
    std::optional<std::string> photo;
    std::optional<std::string> color;
    std::optional<std::string> vatId;
    std::optional<std::string> code;
    std::optional<std::string> tags;
    std::optional<std::string> banner;
    std::optional<int64_t> askprice;
    std::optional<int64_t> askqty;
    std::optional<int64_t> kitchennote;
    std::optional<int64_t> weight;
    std::optional<int64_t> discountable;
    std::optional<double> cost;
    std::optional<int64_t> isDelete;
    std::optional<rec::DateTime> createdAt;
    std::optional<rec::DateTime> updatedAt;
    std::optional<int64_t> isInventory;
    int64_t position = 0;
    std::optional<int64_t> show_only;
    std::optional<int64_t> is_inactive;
    std::optional<int64_t> isHidden;
    // 0 marks a changed product that the up-sync still has to pick up; a decoded record without
    // the key gets 1. A local change therefore has to set 0 to be found.
    std::optional<int64_t> is_sync;
    // Memory only: the kiosk's cart line state, fresh after every construction.
    int64_t count = 0;
    // Held by value, so the pick counts inside these modifiers belong to this line alone.
    std::vector<ModifiersObject> selectedModifiers;
    std::optional<SizesObject> selectedSize;
    // Stored, although it stands among the memory-only members: the schema lists it and fills in
    // an empty text when the key is missing.
    std::optional<std::string> inactive_reason;

    static const rec::Schema<ProductObject>& schema();
    static ProductObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<ProductObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
    // A copy that is neither weighed nor asks for a quantity (for the price dialog of a weighed product).
    ProductObject copyWith() const;
};

using ProductModel = rec::DownloadRoot<ProductObject>;
using ProductModelN = rec::SingleReply<ProductObject>;
Result<ProductModel> productModelFromJson(std::string_view text);
Result<ProductModelN> productModelNFromJson(std::string_view text);
Json toJson(const ProductModelN& reply);

// The query conditions on products.
struct ProductObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&ProductObject::isDelete, int64_t{0}); }
    static store::Cond idEqualTo(int64_t id) { return store::q::eq(&ProductObject::id, id); }
    static store::Cond categoryIdEqualTo(int64_t v) { return store::q::eq(&ProductObject::categoryId, v); }
    static store::Cond subcategoryIdEqualTo(int64_t v) { return store::q::eq(&ProductObject::subcategoryId, v); }
    // This and the next two conditions match part of the text regardless of letter case, while
    // codeEqualTo compares the whole code.
    static store::Cond nameContains(const std::string& t) { return store::q::containsFold(&ProductObject::name, t); }
    static store::Cond shortNameContains(const std::string& t) { return store::q::containsFold(&ProductObject::shortName, t); }
    static store::Cond codeContains(const std::string& t) { return store::q::containsFold(&ProductObject::code, t); }
    static store::Cond codeEqualTo(const std::string& t) { return store::q::eq(&ProductObject::code, t); }
    static store::Cond isHiddenEqualTo() { return store::q::eq(&ProductObject::isHidden, int64_t{0}); }
    // Picks the products waiting for the up-sync, the same rows the partial index covers.
    static store::Cond is_syncEqualTo() { return store::q::eq(&ProductObject::is_sync, int64_t{0}); }
};
struct ProductObjectQuerySortBy {
    static store::SortKey sortByCategoryId() { return store::sortKey(&ProductObject::categoryId); }
};

}  // namespace vorn
