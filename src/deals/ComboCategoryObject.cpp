#include "deals/ComboCategoryObject.h"

namespace vorn {

using rec::field;

const rec::Schema<ComboCategoryObject>& ComboCategoryObject::schema() {
    using T = ComboCategoryObject;
    // Written only: the kind has no JSON reader.
    static const rec::Schema<T> s("ComboCategoryObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").writeAs("id"),
                                      field(&T::userId, "userId").writeAs("user_id"),
                                      field(&T::comboId, "comboId").writeAs("combo_id"),
                                      field(&T::catId, "catId").writeAs("cat_id"),
                                      field(&T::min, "min").writeAs("min"),
                                      field(&T::max, "max").writeAs("max"),
                                      field(&T::isDelete, "isDelete").writeAs("is_delete"),
                                      field(&T::createdAt, "createdAt").writeAs("created_at"),
                                      field(&T::updatedAt, "updatedAt").writeAs("updated_at"),
                                      field(&T::allowSame, "allowSame").writeAs("allow_same"),
                                  });
    return s;
}

}  // namespace vorn
