#include "deals/ComboGroupObject.h"

#include "deals/DealRoots.h"

namespace vorn {

using rec::field;

const rec::Schema<ComboGroupObject>& ComboGroupObject::schema() {
    using T = ComboGroupObject;
    static const rec::Schema<T> s("ComboGroupObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::comboId, "comboId").json("combo_id"),
                                      field(&T::min, "min").json("min"),
                                      field(&T::max, "max").json("max"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::allowSame, "allowSame").json("allow_same"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::groupName, "groupName").json("group_name"),
                                      field(&T::userId, "userId").json("user_id"),
                                  },
                                  {}, deals::kLooseRoot);
    return s;
}

Result<ComboGroup> comboGroupFromJson(std::string_view text) { return rec::decodeOptionalDataRoot<ComboGroupObject>(text); }
Json toJson(const ComboGroup& root) { return deals::rootToJsonNullData(root); }

}  // namespace vorn
