#include "venue/TableGroupObject.h"

namespace vorn {

using rec::field;

const rec::Schema<TableGroupObject>& TableGroupObject::schema() {
    using T = TableGroupObject;
    static const rec::Schema<T> s("TableGroupObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::floorname, "floorname").json("floorname"),
                                      field(&T::image_background, "image_background").json("image_background"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  });
    return s;
}

Result<TableGroupModel> tableGroupModelFromJson(std::string_view text) {
    return rec::decodeRoot<TableGroupObject>(text);
}

}  // namespace vorn
