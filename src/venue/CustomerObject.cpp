/*
 * Describes how a customer is stored, indexed and exchanged as JSON, and parses the back office's
 * customer download. The schema is built once, on the first call, and the record's fromJson,
 * toJson and copyWith in the header work from it. A change to a row here therefore changes the
 * stored form, the wire form or both.
 */
#include "venue/CustomerObject.h"

namespace vorn {

// Several wire keys differ from their members, so match rows by key: `loyalitys` travels as
// "loyality" and `updateAt` as "creatAt", while `updatedAt` is a separate field under
// "updated_at". A reply without "is_sync" is read as 1, in step with the back office, although a
// customer built in code starts at 0 and so falls into the partial index of unsynced rows.
const rec::Schema<CustomerObject>& CustomerObject::schema() {
    using T = CustomerObject;
    // Rows in the order of the 21-key JSON form that the back office and the other terminals exchange.
    static const rec::Schema<T> s = [] {
        rec::Schema<T> s("CustomerObject", "id", rec::IdKind::Local,
                         {
                             VORN_FIELD(T, id).json("id"),
                             VORN_FIELD(T, customerId).json("customer_id"),
                             VORN_FIELD(T, customerCode).json("customer_code"),
                             VORN_FIELD(T, userId).json("user_id"),
                             VORN_FIELD(T, terminalId).json("terminal_id"),
                             VORN_FIELD(T, tel).json("tel"),
                             VORN_FIELD(T, name).json("name"),
                             VORN_FIELD(T, addressLine1).json("addressLine1"),
                             VORN_FIELD(T, addressLine2).json("addressLine2"),
                             VORN_FIELD(T, zipCode).json("zipCode"),
                             VORN_FIELD(T, email).json("email"),
                             VORN_FIELD(T, isDelete).json("is_delete"),
                             VORN_FIELD(T, createdAt).json("created_at"),
                             VORN_FIELD(T, updatedAt).json("updated_at"),
                             VORN_FIELD(T, credit).json("credit"),
                             // Optional in the record, but the back office always sends a number.
                             VORN_FIELD(T, loyalitys).json("loyality").require(),
                             VORN_FIELD(T, isSync).json("is_sync").orDefault(int64_t{1}),
                             VORN_FIELD(T, customerPromotion).json("customerPromotion"),
                             VORN_FIELD(T, cussstomerMapp).json("cussstomerMapp"),
                             VORN_FIELD(T, customerWalletPoints).json("customer_wallet_points"),
                             VORN_FIELD(T, updateAt).json("creatAt"),
                             // Stored, never on the wire.
                             VORN_FIELD(T, selected),
                         },
                         {
                             rec::uniqueIndex({"customerId"}, /*replace=*/true),
                             rec::partialIndex("ix_CustomerObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
                             // The customer list and the voucher screen search per keystroke.
                             rec::searchIndex({"name", "email", "tel"}),
                             rec::searchIndex({"name", "tel", "addressLine1"}),
                         });
        // The fields that copyWith may change. A new member is carried over unchanged by copies
        // until it is listed here.
        s.onlyCopyReplaces(&T::id, &T::customerCode, &T::userId, &T::tel, &T::name, &T::addressLine1, &T::addressLine2, &T::zipCode,
                           &T::email, &T::credit, &T::isSync);
        return s;
    }();
    return s;
}

// Decodes the whole download through the schema above; failure comes back in the Result.
Result<CustomerResponseRoot> customerResponseRootFromJson(std::string_view text) { return rec::decodeRoot<CustomerObject>(text); }

}  // namespace vorn
