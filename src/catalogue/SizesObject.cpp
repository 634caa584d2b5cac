#include "catalogue/SizesObject.h"

namespace vorn {

using rec::field;

const rec::Schema<SizesObject>& SizesObject::schema() {
    using T = SizesObject;
    static const rec::Schema<T> s("SizesObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::sizeName, "sizeName").json("size_name"),
                                      field(&T::sizeAmount, "sizeAmount").json("size_amount"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::userId, "userId").json("user_id"),
                                      // May be held null, yet the download must carry a number.
                                      field(&T::multiplier, "multiplier").json("multiplier").require(),
                                      field(&T::is_delete, "is_delete").json("is_delete"),
                                  },
                                  {rec::plainIndex({"productId"})});
    return s;
}

const rec::Schema<SizeExcludedModifiersObject>& SizeExcludedModifiersObject::schema() {
    using T = SizeExcludedModifiersObject;
    static const rec::Schema<T> s("SizeExcludedModifiersObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::productId, "productId").json("product_id"),
                                      field(&T::sizeId, "sizeId").json("size_id"),
                                      field(&T::modfierId, "modfierId").json("modfier_id"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  },
                                  {rec::plainIndex({"sizeId"})});
    return s;
}

Result<SizesResponseRoot> sizesResponseRootFromJson(std::string_view text) { return rec::decodeRoot<SizesObject>(text); }
Result<SizeExcludedModifiers> sizeExcludedModifiersFromJson(std::string_view text) {
    return rec::decodeRoot<SizeExcludedModifiersObject>(text);
}

}  // namespace vorn
