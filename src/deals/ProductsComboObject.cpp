#include "deals/ProductsComboObject.h"

namespace vorn {

const rec::Schema<ProductsComboObject>& ProductsComboObject::schema() {
    using T = ProductsComboObject;
    static const rec::Schema<T> s("ProductsComboObject", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, comboId).json("combo_id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  },
                                  {
                                      // A link that arrives without an id takes the place of the stored link of
                                      // the same pair instead of piling up on every download. One with an id is
                                      // stored by that id: a deleted link must not wipe out the live link of its
                                      // pair.
                                      rec::lookupKeyIndex({"productId", "comboId"}),
                                  });
    return s;
}

Result<ProductsCombo> productsComboFromJson(std::string_view text) { return rec::decodeRoot<ProductsComboObject>(text); }

}  // namespace vorn
