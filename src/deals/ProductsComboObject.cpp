#include "deals/ProductsComboObject.h"

namespace vorn {

using rec::field;

const rec::Schema<ProductsComboObject>& ProductsComboObject::schema() {
    using T = ProductsComboObject;
    static const rec::Schema<T> s("ProductsComboObject", "id", rec::IdKind::Local,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::comboId, "comboId").json("combo_id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  },
                                  {
                                      // One link per product and combo: a link that arrives without an id takes
                                      // the place of the stored link of the same pair instead of piling up on
                                      // every download.
                                      rec::uniqueIndex({"productId", "comboId"}, true),
                                  });
    return s;
}

Result<ProductsCombo> productsComboFromJson(std::string_view text) {
    return rec::decodeRoot<ProductsComboObject>(text);
}

}  // namespace vorn
