#include "venue/StaffObject.h"

namespace vorn {

const rec::Schema<StaffObject>& StaffObject::schema() {
    using T = StaffObject;
    // Every member is required and strictly typed: a PIN sent as text or a role sent as a number fails.
    static const rec::Schema<T> s("StaffObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, name).json("name"),
                                      VORN_FIELD(T, pin).json("pin"),
                                      VORN_FIELD(T, role).json("role"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  });
    return s;
}

Result<StaffResponseRoot> staffResponseRootFromJson(std::string_view text) { return rec::decodeRoot<StaffObject>(text); }

}  // namespace vorn
