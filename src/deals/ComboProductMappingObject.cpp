#include "deals/ComboProductMappingObject.h"

namespace vorn {

using rec::field;

const rec::Schema<ComboProductMappingObject>& ComboProductMappingObject::schema() {
    using T = ComboProductMappingObject;
    static const rec::Schema<T> s("ComboProductMappingObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::comboId, "comboId").json("combo_id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::min, "min").json("min"),
                                      field(&T::max, "max").json("max"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::allowSame, "allowSame").json("allow_same"),
                                      field(&T::extraPrice, "extraPrice").json("extra_price"),
                                  });
    return s;
}

Result<ComboProductMapping> comboProductMappingFromJson(std::string_view text) {
    return rec::decodeRoot<ComboProductMappingObject>(text);
}

}  // namespace vorn
