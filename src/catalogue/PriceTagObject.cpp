/*
 * Maps two price tag records to their JSON keys and database columns, and decodes the downloads
 * that carry them. Each schema is built once, on the first call, and the same object is returned
 * from then on. The download functions pick their schema through the record type given as template
 * argument.
 */
#include "catalogue/PriceTagObject.h"

namespace vorn {

const rec::Schema<PriceTagObject>& PriceTagObject::schema() {
    using T = PriceTagObject;
    // The id kind is Local here and Own for the product price below, in line with an id member
    // that may be empty here and is a plain number there.
    static const rec::Schema<T> s("PriceTagObject", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, tagName).json("tag_name"),
                                      VORN_FIELD(T, tagPrice).json("tag_price"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  });
    return s;
}

const rec::Schema<ProductPriceTagObject>& ProductPriceTagObject::schema() {
    using T = ProductPriceTagObject;
    // The index names members, not JSON keys: pricetagsId, not pricetags_id. With the tag leading,
    // a search by tag alone can still use it, while a search by product alone gains little.
    static const rec::Schema<T> s("ProductPriceTagObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, pricetagsId).json("pricetags_id"),
                                      VORN_FIELD(T, price).json("price"),
                                  },
                                  {
                                      // The price lookups of the order screen go by tag and product.
                                      rec::plainIndex({"pricetagsId", "productId"}),
                                  });
    return s;
}

Result<PriceTagResponseRoot> priceTagResponseRootFromJson(std::string_view text) { return rec::decodeRoot<PriceTagObject>(text); }
Result<ProductPriceTagRoot> productPriceTagRootFromJson(std::string_view text) { return rec::decodeRoot<ProductPriceTagObject>(text); }

}  // namespace vorn
