#include "deals/ComboGroupProductObject.h"

namespace vorn {

using rec::field;

const rec::Schema<ComboGroupProductObject>& ComboGroupProductObject::schema() {
    using T = ComboGroupProductObject;
    static const rec::Schema<T> s("ComboGroupProductObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::groupId, "groupId").json("group_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::isDefault, "isDefault").json("is_default"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::userId, "userId").json("user_id"),
                                      // Nullable when stored, yet every download must carry a number.
                                      field(&T::extraPricee, "extraPricee").json("extra_price").require(),
                                  },
                                  {
                                      // The order screen's price lookup goes by group and product.
                                      rec::plainIndex({"groupId", "productId"}),
                                  });
    return s;
}

Result<ComboGroupProducts> comboGroupProductsFromJson(std::string_view text) {
    return rec::decodeRoot<ComboGroupProductObject>(text);
}

}  // namespace vorn
