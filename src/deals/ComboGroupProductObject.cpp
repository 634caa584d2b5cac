/*
 * Maps the link between a combo group and a product to its stored and JSON forms, and decodes a
 * downloaded list of such links. The schema also declares the index that serves lookups by group
 * and product together.
 */
#include "deals/ComboGroupProductObject.h"

namespace vorn {

const rec::Schema<ComboGroupProductObject>& ComboGroupProductObject::schema() {
    using T = ComboGroupProductObject;
    // JSON keys are independent of member names: extraPricee is bound to "extra_price", so
    // renaming the member must leave the key alone. The index, however, names members as text, so
    // a rename has to be repeated there.
    static const rec::Schema<T> s("ComboGroupProductObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, groupId).json("group_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, isDefault).json("is_default"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      // Nullable when stored, yet every download must carry a number.
                                      VORN_FIELD(T, extraPricee).json("extra_price").require(),
                                  },
                                  {
                                      // The order screen's price lookup goes by group and product.
                                      rec::plainIndex({"groupId", "productId"}),
                                  });
    return s;
}

// Named by the record type, not the root: decodeRoot yields the DownloadRoot around it.
Result<ComboGroupProducts> comboGroupProductsFromJson(std::string_view text) { return rec::decodeRoot<ComboGroupProductObject>(text); }

}  // namespace vorn
