/*
 * Binds the three kinds of link between products and modifiers to their JSON keys and columns, and
 * decodes their downloads. The schemas differ in what the link points at: a whole group, a group
 * with a forced count, or a single modifier. All three are indexed on productId, the column the
 * shared product condition searches, and each is built on the first call and reused afterwards.
 */
#include "catalogue/ProductModifierObject.h"

namespace vorn {

const rec::Schema<ProModiCatObject>& ProModiCatObject::schema() {
    using T = ProModiCatObject;
    // The key modfiercat_id has to keep this spelling to match the JSON data. The index list uses
    // the member name productId as text, so a renamed member must be renamed there by hand too.
    static const rec::Schema<T> s("ProModiCatObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, modfiercatId).json("modfiercat_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  },
                                  {rec::plainIndex({"productId"})});
    return s;
}

const rec::Schema<ProductModifierObject>& ProductModifierObject::schema() {
    using T = ProductModifierObject;
    // The product_id read here is the id of a product category, so this index serves lookups by
    // category rather than by product.
    static const rec::Schema<T> s("ProductModifierObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, modifierscategoriesId).json("modifierscategories_id"),
                                      VORN_FIELD(T, forcedCount).json("forced_count"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                  },
                                  {rec::plainIndex({"productId"})});
    return s;
}

const rec::Schema<ProductModifierDirectMappingObject>& ProductModifierDirectMappingObject::schema() {
    using T = ProductModifierDirectMappingObject;
    // Carries both the modifier and the group it is shown under, so placing the modifier needs no
    // second link record.
    static const rec::Schema<T> s("ProductModifierDirectMappingObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, modfierId).json("modfier_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, modCatId).json("mod_cat_id"),
                                  },
                                  {rec::plainIndex({"productId"})});
    return s;
}

// The record type given to decodeRoot chooses the schema; it must be the one the returned root is
// declared with, or the types no longer fit.
Result<ProModiCat> proModiCatFromJson(std::string_view text) { return rec::decodeRoot<ProModiCatObject>(text); }
Result<ProductModifierMapping> productModifierMappingFromJson(std::string_view text) {
    return rec::decodeRoot<ProductModifierObject>(text);
}
Result<ProductModifierDirectMapping> productModifierDirectMappingFromJson(std::string_view text) {
    return rec::decodeRoot<ProductModifierDirectMappingObject>(text);
}

}  // namespace vorn
