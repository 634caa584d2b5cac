#include "deals/ComboCategoryGroupingObject.h"

#include "deals/DealRoots.h"

namespace vorn {

using rec::field;

const rec::Schema<ComboCategoryGroupingObject>& ComboCategoryGroupingObject::schema() {
    using T = ComboCategoryGroupingObject;
    static const rec::Schema<T> s("ComboCategoryGroupingObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::catName, "catName").json("cat_name"),
                                      field(&T::is_active, "is_active").json("is_active").orDefault(int64_t{1}),
                                      field(&T::image, "image").json("image").orDefault(std::string{}),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::position, "position").json("position").orDefault(int64_t{1}),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  },
                                  {}, deals::kLooseRoot);
    return s;
}

Result<ComboCategory> comboCategoryFromJson(std::string_view text) {
    return rec::decodeOptionalDataRoot<ComboCategoryGroupingObject>(text);
}
Json toJson(const ComboCategory& root) { return deals::rootToJsonNullData(root); }

}  // namespace vorn
