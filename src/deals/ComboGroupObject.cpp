/*
 * Maps a combo's choice group to its stored and JSON forms, and converts whole replies of groups.
 * The schema carries the per-record keys, while the ComboGroup root carries the list around them.
 */
#include "deals/ComboGroupObject.h"

#include "deals/DealRoots.h"

namespace vorn {

const rec::Schema<ComboGroupObject>& ComboGroupObject::schema() {
    using T = ComboGroupObject;
    // Arguments are positional: the empty braces stand where an index list goes and are needed to
    // reach the root setting after them. No field has a fallback or require() here.
    static const rec::Schema<T> s("ComboGroupObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, comboId).json("combo_id"),
                                      VORN_FIELD(T, min).json("min"),
                                      VORN_FIELD(T, max).json("max"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, allowSame).json("allow_same"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, groupName).json("group_name"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                  },
                                  {}, deals::kLooseRoot);
    return s;
}

// Decodes into the root type, so callers receive the root and not a bare list.
Result<ComboGroup> comboGroupFromJson(std::string_view text) { return rec::decodeReply<ComboGroup>(text); }
Json toJson(const ComboGroup& root) { return root.toJson(); }

}  // namespace vorn
