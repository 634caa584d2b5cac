#include "venue/VoidReasonObject.h"

namespace vorn {

using rec::field;

const rec::Schema<VoidReasonObject>& VoidReasonObject::schema() {
    using T = VoidReasonObject;
    static const rec::Schema<T> s("VoidReasonObject", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::name, "name").json("name"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  });
    return s;
}

Result<VoidReasonResponseRoot> voidReasonResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<VoidReasonObject>(text);
}

}  // namespace vorn
