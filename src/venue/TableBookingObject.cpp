#include "venue/TableBookingObject.h"

namespace vorn {

using rec::field;

const rec::Schema<TableBookingObject>& TableBookingObject::schema() {
    using T = TableBookingObject;
    static const rec::Schema<T> s(
        "TableBookingObject", "id", rec::IdKind::Own,
        {
            field(&T::id, "id").json("id"),
            field(&T::userId, "userId").json("user_id"),
            field(&T::customerEmail, "customerEmail").json("customer_email"),
            field(&T::customerName, "customerName").json("customer_name"),
            field(&T::customerPhone, "customerPhone").json("customer_phone"),
            field(&T::personCount, "personCount").json("person_count"),
            field(&T::reservationDate, "reservationDate").json("reservation_date"),
            field(&T::reservationTime, "reservationTime").json("reservation_time"),
            field(&T::notes, "notes").json("notes"),
            field(&T::createdAt, "createdAt").json("created_at"),
            field(&T::updatedAt, "updatedAt").json("updated_at"),
            field(&T::reservationId, "reservationId").json("reservation_id"),
            field(&T::reservationStatus, "reservationStatus").json("reservation_status"),
            field(&T::tableId, "tableId").json("table_id"),
            field(&T::reservationFrom, "reservationFrom").json("reservation_from"),
            field(&T::reservationUpto, "reservationUpto").json("reservation_upto"),
            field(&T::custMailAccept, "custMailAccept").json("cust_mail_accept"),
            field(&T::shopMail, "shopMail").json("shop_mail"),
            field(&T::custMailRemind, "custMailRemind").json("cust_mail_remind"),
            // Bookings only ever arrive as JSON from the back office, so what it sends is already in step
            // with it; only an accept or reject made here waits for upload. The flag never goes on the wire.
            field(&T::isSync, "isSync")
                .json("is_sync")
                .notWritten()
                .readWith([](const Json*) { return rec::Value{int64_t{1}}; }),
        },
        {
            rec::partialIndex("ix_TableBookingObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
            rec::plainIndex({"reservationDate"}),
        },
        rec::RootRules{.statusOptional = true, .lastUpdatedOptional = true, .dataOptional = true});
    return s;
}

Result<TableBookingModel> tableBookingModelRootFromJson(std::string_view text) {
    return rec::decodeOptionalDataRoot<TableBookingObject>(text);
}

}  // namespace vorn
