#include "catalogue/ProductModifierObject.h"

namespace vorn {

using rec::field;

const rec::Schema<ProModiCatObject>& ProModiCatObject::schema() {
    using T = ProModiCatObject;
    static const rec::Schema<T> s("ProModiCatObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::modfiercatId, "modfiercatId").json("modfiercat_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  },
                                  {rec::plainIndex({"productId"})});
    return s;
}

const rec::Schema<ProductModifierObject>& ProductModifierObject::schema() {
    using T = ProductModifierObject;
    static const rec::Schema<T> s("ProductModifierObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::modifierscategoriesId, "modifierscategoriesId").json("modifierscategories_id"),
                                      field(&T::forcedCount, "forcedCount").json("forced_count"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                  },
                                  {rec::plainIndex({"productId"})});
    return s;
}

const rec::Schema<ProductModifierDirectMappingObject>& ProductModifierDirectMappingObject::schema() {
    using T = ProductModifierDirectMappingObject;
    static const rec::Schema<T> s("ProductModifierDirectMappingObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::modfierId, "modfierId").json("modfier_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::modCatId, "modCatId").json("mod_cat_id"),
                                  },
                                  {rec::plainIndex({"productId"})});
    return s;
}

Result<ProModiCat> proModiCatFromJson(std::string_view text) { return rec::decodeRoot<ProModiCatObject>(text); }
Result<ProductModifierMapping> productModifierMappingFromJson(std::string_view text) {
    return rec::decodeRoot<ProductModifierObject>(text);
}
Result<ProductModifierDirectMapping> productModifierDirectMappingFromJson(std::string_view text) {
    return rec::decodeRoot<ProductModifierDirectMappingObject>(text);
}

}  // namespace vorn
