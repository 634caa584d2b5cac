#include "catalogue/PriceTagObject.h"

namespace vorn {

using rec::field;

const rec::Schema<PriceTagObject>& PriceTagObject::schema() {
    using T = PriceTagObject;
    static const rec::Schema<T> s("PriceTagObject", "id", rec::IdKind::Local,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::tagName, "tagName").json("tag_name"),
                                      field(&T::tagPrice, "tagPrice").json("tag_price"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  });
    return s;
}

const rec::Schema<ProductPriceTagObject>& ProductPriceTagObject::schema() {
    using T = ProductPriceTagObject;
    static const rec::Schema<T> s("ProductPriceTagObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::pricetagsId, "pricetagsId").json("pricetags_id"),
                                      field(&T::price, "price").json("price"),
                                  },
                                  {
                                      // The price lookups of the order screen go by tag and product.
                                      rec::plainIndex({"pricetagsId", "productId"}),
                                  });
    return s;
}

Result<PriceTagResponseRoot> priceTagResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<PriceTagObject>(text);
}
Result<ProductPriceTagRoot> productPriceTagRootFromJson(std::string_view text) {
    return rec::decodeRoot<ProductPriceTagObject>(text);
}

}  // namespace vorn
