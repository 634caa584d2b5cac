#include "deals/ComboObject.h"

namespace vorn {

using rec::field;

const rec::Schema<ComboObject>& ComboObject::schema() {
    using T = ComboObject;
    static const rec::Schema<T> s("ComboObject", "comboId", rec::IdKind::Own,
                                  {
                                      field(&T::comboId, "comboId").json("combo_id"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::comboName, "comboName").json("combo_name"),
                                      field(&T::startdate, "startdate").json("startdate"),
                                      field(&T::enddate, "enddate").json("enddate"),
                                      field(&T::comboPrice, "comboPrice").json("combo_price"),
                                      field(&T::isDelete, "isDelete").json("is_delete"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::image, "image").json("image"),
                                      field(&T::description, "description").json("description"),
                                      field(&T::combo_cat_id, "combo_cat_id").json("combo_cat_id"),
                                      field(&T::isActive, "isActive").json("is_active"),
                                  });
    return s;
}

Result<Combos> combosFromJson(std::string_view text) { return rec::decodeRoot<ComboObject>(text); }

}  // namespace vorn
