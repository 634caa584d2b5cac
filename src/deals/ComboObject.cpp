/*
 * Maps a combo, the set meal itself, to its stored and JSON forms and decodes a downloaded list of
 * combos. Encoding a single record goes through the same schema, but there is no function here
 * that writes a whole list back.
 */
#include "deals/ComboObject.h"

namespace vorn {

const rec::Schema<ComboObject>& ComboObject::schema() {
    using T = ComboObject;
    // The second argument names the id member, which is comboId here and not id as in the other
    // combo schemas. It is plain text, so it must be changed by hand if the member is renamed.
    static const rec::Schema<T> s("ComboObject", "comboId", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, comboId).json("combo_id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, comboName).json("combo_name"),
                                      VORN_FIELD(T, startdate).json("startdate"),
                                      VORN_FIELD(T, enddate).json("enddate"),
                                      VORN_FIELD(T, comboPrice).json("combo_price"),
                                      VORN_FIELD(T, isDelete).json("is_delete"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, image).json("image"),
                                      VORN_FIELD(T, description).json("description"),
                                      VORN_FIELD(T, combo_cat_id).json("combo_cat_id"),
                                      VORN_FIELD(T, isActive).json("is_active"),
                                  });
    return s;
}

Result<Combos> combosFromJson(std::string_view text) { return rec::decodeRoot<ComboObject>(text); }

}  // namespace vorn
