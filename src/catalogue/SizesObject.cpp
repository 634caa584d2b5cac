/*
 * Maps product sizes and their modifier exclusions to JSON keys and columns, and decodes the
 * download of each. Sizes are indexed by product and exclusions by size, which fits a lookup in
 * two steps: first the sizes of a product, then the modifiers ruled out for the chosen one. Both
 * schemas are built on first use and kept for the life of the program.
 */
#include "catalogue/SizesObject.h"

namespace vorn {

const rec::Schema<SizesObject>& SizesObject::schema() {
    using T = SizesObject;
    // The member is_delete is spelled like its JSON key, unlike isDelete in the exclusion schema
    // below, so conditions on sizes must use that spelling. The index goes by the member name
    // productId.
    static const rec::Schema<T> s("SizesObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, sizeName).json("size_name"),
                                      VORN_FIELD(T, sizeAmount).json("size_amount"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      // May be held null, yet the download must carry a number.
                                      VORN_FIELD(T, multiplier).json("multiplier").require(),
                                      VORN_FIELD(T, is_delete).json("is_delete"),
                                  },
                                  {rec::plainIndex({"productId"})});
    return s;
}

const rec::Schema<SizeExcludedModifiersObject>& SizeExcludedModifiersObject::schema() {
    using T = SizeExcludedModifiersObject;
    // Only sizeId is indexed, as exclusions are looked up by size; productId is stored too, but a
    // search by it alone has no index here.
    static const rec::Schema<T> s("SizeExcludedModifiersObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, productId).json("product_id"),
                                      VORN_FIELD(T, sizeId).json("size_id"),
                                      VORN_FIELD(T, modfierId).json("modfier_id"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  },
                                  {rec::plainIndex({"sizeId"})});
    return s;
}

Result<SizesResponseRoot> sizesResponseRootFromJson(std::string_view text) { return rec::decodeRoot<SizesObject>(text); }
Result<SizeExcludedModifiers> sizeExcludedModifiersFromJson(std::string_view text) {
    return rec::decodeRoot<SizeExcludedModifiersObject>(text);
}

}  // namespace vorn
