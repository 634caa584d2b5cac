#include "venue/CustomerObject.h"

namespace vorn {

using rec::field;

const rec::Schema<CustomerObject>& CustomerObject::schema() {
    using T = CustomerObject;
    // Rows in the order of the 21-key JSON form that the back office and the other terminals exchange.
    static const rec::Schema<T> s = [] {
        rec::Schema<T> s("CustomerObject", "id", rec::IdKind::Local,
                         {
                             field(&T::id, "id").json("id"),
                             field(&T::customerId, "customerId").json("customer_id"),
                             field(&T::customerCode, "customerCode").json("customer_code"),
                             field(&T::userId, "userId").json("user_id"),
                             field(&T::terminalId, "terminalId").json("terminal_id"),
                             field(&T::tel, "tel").json("tel"),
                             field(&T::name, "name").json("name"),
                             field(&T::addressLine1, "addressLine1").json("addressLine1"),
                             field(&T::addressLine2, "addressLine2").json("addressLine2"),
                             field(&T::zipCode, "zipCode").json("zipCode"),
                             field(&T::email, "email").json("email"),
                             field(&T::isDelete, "isDelete").json("is_delete"),
                             field(&T::createdAt, "createdAt").json("created_at"),
                             field(&T::updatedAt, "updatedAt").json("updated_at"),
                             field(&T::credit, "credit").json("credit"),
                             // Optional in the record, but the back office always sends a number.
                             field(&T::loyalitys, "loyalitys").json("loyality").require(),
                             field(&T::isSync, "isSync").json("is_sync").orDefault(int64_t{1}),
                             field(&T::customerPromotion, "customerPromotion").json("customerPromotion"),
                             field(&T::cussstomerMapp, "cussstomerMapp").json("cussstomerMapp"),
                             field(&T::customerWalletPoints, "customerWalletPoints").json("customer_wallet_points"),
                             field(&T::updateAt, "updateAt").json("creatAt"),
                             // Stored, never on the wire.
                             field(&T::selected, "selected"),
                         },
                         {
                             rec::uniqueIndex({"customerId"}, /*replace=*/true),
                             rec::partialIndex("ix_CustomerObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
                         });
        s.onlyCopyReplaces({"id", "customerCode", "userId", "tel", "name", "addressLine1", "addressLine2", "zipCode",
                            "email", "credit", "isSync"});
        return s;
    }();
    return s;
}

CustomerObject CustomerObject::copyWith(std::initializer_list<std::pair<std::string_view, rec::Value>> changes) const {
    CustomerObject c = rec::copyWith(*this, changes);
    c.selected = false;
    return c;
}

Result<CustomerResponseRoot> customerResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<CustomerObject>(text);
}

}  // namespace vorn
