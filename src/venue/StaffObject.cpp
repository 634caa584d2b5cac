#include "venue/StaffObject.h"

namespace vorn {

using rec::field;

const rec::Schema<StaffObject>& StaffObject::schema() {
    using T = StaffObject;
    // Every member is required and strictly typed: a PIN sent as text or a role sent as a number fails.
    static const rec::Schema<T> s("StaffObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::name, "name").json("name"),
                                      field(&T::pin, "pin").json("pin"),
                                      field(&T::role, "role").json("role"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  });
    return s;
}

Result<StaffResponseRoot> staffResponseRootFromJson(std::string_view text) { return rec::decodeRoot<StaffObject>(text); }

}  // namespace vorn
