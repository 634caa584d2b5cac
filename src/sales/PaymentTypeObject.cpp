/*
 * Maps payment types between members, JSON and the store, and decodes a downloaded list of them
 * through the same schema.
 */
#include "sales/PaymentTypeObject.h"

namespace vorn {

using P = PaymentTypeObject;

// The id is declared as the record's own, unlike the local ids of tickets, lines and payments, and
// is a plain number, not an optional. A type received without is_pos gets 1, so isPosEqualTo still
// finds it.
const rec::Schema<PaymentTypeObject>& PaymentTypeObject::schema() {
    static const rec::Schema<P> s("PaymentTypeObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(P, id).json("id"),
                                      VORN_FIELD(P, userId).json("user_id"),
                                      VORN_FIELD(P, name).json("name"),
                                      VORN_FIELD(P, color).json("color"),
                                      VORN_FIELD(P, isDelete).json("is_delete"),
                                      VORN_FIELD(P, createdAt).json("created_at"),
                                      VORN_FIELD(P, updatedAt).json("updated_at"),
                                      VORN_FIELD(P, isPos).json("is_pos").orDefault(int64_t{1}),
                                  });
    return s;
}

Result<PaymentTypesResponseRoot> paymentTypesResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<PaymentTypeObject>(text);
}

}  // namespace vorn
