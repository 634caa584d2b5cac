/*
 * Ties a floor's members to their JSON keys and decodes a download of floors through that one
 * schema.
 */
#include "venue/TableGroupObject.h"

namespace vorn {

const rec::Schema<TableGroupObject>& TableGroupObject::schema() {
    using T = TableGroupObject;
    // Built on the first call and shared by later ones. Member names here are also what stored
    // records are queried by, while the json() keys belong to the back office, so either can be
    // renamed only with its own side.
    static const rec::Schema<T> s("TableGroupObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, floorname).json("floorname"),
                                      VORN_FIELD(T, image_background).json("image_background"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  });
    return s;
}

Result<TableGroupModel> tableGroupModelFromJson(std::string_view text) { return rec::decodeRoot<TableGroupObject>(text); }

}  // namespace vorn
