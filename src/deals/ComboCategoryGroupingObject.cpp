/*
 * Maps a combo menu tab to its stored and JSON forms. One schema pairs each member with its key,
 * and the reply functions wrap whole lists of such tabs in the ComboCategory root, one direction
 * each.
 */
#include "deals/ComboCategoryGroupingObject.h"

#include "deals/DealRoots.h"

namespace vorn {

const rec::Schema<ComboCategoryGroupingObject>& ComboCategoryGroupingObject::schema() {
    using T = ComboCategoryGroupingObject;
    // Built on the first call and then shared. The orDefault values repeat the header's member
    // initialisers (1, empty text, 1), so change both together or a tab built in code and a
    // decoded one will start out different.
    static const rec::Schema<T> s("ComboCategoryGroupingObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, catName).json("cat_name"),
                                      VORN_FIELD(T, is_active).json("is_active").orDefault(int64_t{1}),
                                      VORN_FIELD(T, image).json("image").orDefault(std::string{}),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, position).json("position").orDefault(int64_t{1}),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  },
                                  {}, deals::kLooseRoot);
    return s;
}

Result<ComboCategory> comboCategoryFromJson(std::string_view text) { return rec::decodeReply<ComboCategory>(text); }
Json toJson(const ComboCategory& root) { return root.toJson(); }

}  // namespace vorn
