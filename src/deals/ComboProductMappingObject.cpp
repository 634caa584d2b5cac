/*
 * Maps the product-to-combo records of a back-office download between JSON and
 * ComboProductMappingObject. schema() pairs members with snake_case keys, and fromJson(), toJson()
 * and comboProductMappingFromJson() go through the record codec, which works from that table.
 */
#include "deals/ComboProductMappingObject.h"

namespace vorn {

const rec::Schema<ComboProductMappingObject>& ComboProductMappingObject::schema() {
    using T = ComboProductMappingObject;
    // Built on the first call and shared by later ones. A member left out of this list has no JSON
    // key, so a new field needs an entry here as well as in the struct.
    static const rec::Schema<T> s("ComboProductMappingObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, comboId).json("combo_id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, min).json("min"),
                                      VORN_FIELD(T, max).json("max"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, allowSame).json("allow_same"),
                                      VORN_FIELD(T, extraPrice).json("extra_price"),
                                  });
    return s;
}

// Takes the text of a whole reply with its envelope; for one bare record use fromJson().
Result<ComboProductMapping> comboProductMappingFromJson(std::string_view text) { return rec::decodeRoot<ComboProductMappingObject>(text); }

}  // namespace vorn
