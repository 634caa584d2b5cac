/*
 * Describes how the tie between a combo and a category is stored and written as JSON. The members
 * are bound with writeAs instead of json, so the type offers toJson but no fromJson.
 */
#include "deals/ComboCategoryObject.h"

namespace vorn {

// The static inside is initialised once, even if several threads make the first call together, and
// lives until the program ends, so callers may hold on to the reference.
const rec::Schema<ComboCategoryObject>& ComboCategoryObject::schema() {
    using T = ComboCategoryObject;
    // Written only: the kind has no JSON reader.
    static const rec::Schema<T> s("ComboCategoryObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).writeAs("id"),
                                      VORN_FIELD(T, userId).writeAs("user_id"),
                                      VORN_FIELD(T, comboId).writeAs("combo_id"),
                                      VORN_FIELD(T, catId).writeAs("cat_id"),
                                      VORN_FIELD(T, min).writeAs("min"),
                                      VORN_FIELD(T, max).writeAs("max"),
                                      VORN_FIELD(T, isDelete).writeAs("is_delete"),
                                      VORN_FIELD(T, createdAt).writeAs("created_at"),
                                      VORN_FIELD(T, updatedAt).writeAs("updated_at"),
                                      VORN_FIELD(T, allowSame).writeAs("allow_same"),
                                  });
    return s;
}

}  // namespace vorn
