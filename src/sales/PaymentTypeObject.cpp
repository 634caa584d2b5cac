#include "sales/PaymentTypeObject.h"

namespace vorn {

using rec::field;
using P = PaymentTypeObject;

const rec::Schema<PaymentTypeObject>& PaymentTypeObject::schema() {
    static const rec::Schema<P> s("PaymentTypeObject", "id", rec::IdKind::Own,
                                  {
                                      field(&P::id, "id").json("id"),
                                      field(&P::userId, "userId").json("user_id"),
                                      field(&P::name, "name").json("name"),
                                      field(&P::color, "color").json("color"),
                                      field(&P::isDelete, "isDelete").json("is_delete"),
                                      field(&P::createdAt, "createdAt").json("created_at"),
                                      field(&P::updatedAt, "updatedAt").json("updated_at"),
                                      field(&P::isPos, "isPos").json("is_pos").orDefault(int64_t{1}),
                                  });
    return s;
}

Result<PaymentTypesResponseRoot> paymentTypesResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<PaymentTypeObject>(text);
}

}  // namespace vorn
