/*
 * Ties a void reason's members to their JSON keys and decodes a download of reasons with the same
 * schema.
 */
#include "venue/VoidReasonObject.h"

namespace vorn {

const rec::Schema<VoidReasonObject>& VoidReasonObject::schema() {
    using T = VoidReasonObject;
    // No indexes or envelope rules are passed, so the schema's defaults hold. The static is
    // initialised once, even if several threads call first, and the returned reference stays
    // usable afterwards.
    static const rec::Schema<T> s("VoidReasonObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, name).json("name"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  });
    return s;
}

Result<VoidReasonResponseRoot> voidReasonResponseRootFromJson(std::string_view text) { return rec::decodeRoot<VoidReasonObject>(text); }

}  // namespace vorn
