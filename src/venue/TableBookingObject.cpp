/*
 * Sets how a booking maps to JSON and to its stored record, and decodes a whole download of
 * bookings. The schema also carries the indexes and the envelope rules, while isSync gets its own
 * reader so that a decoded booking differs from one built in code, which starts at 0.
 */
#include "venue/TableBookingObject.h"

namespace vorn {

const rec::Schema<TableBookingObject>& TableBookingObject::schema() {
    using T = TableBookingObject;
    // The isSync reader ignores its argument, so even a booking sent with "is_sync": 0 decodes to
    // 1. The partial index holds just the rows at 0, which keeps it small while few bookings wait;
    // a row with no isSync value is outside it, as NULL = 0 is not true in SQL.
    static const rec::Schema<T> s(
        "TableBookingObject", "id", rec::IdKind::Own,
        {
            VORN_FIELD(T, id).json("id"),
            VORN_FIELD(T, userId).json("user_id"),
            VORN_FIELD(T, customerEmail).json("customer_email"),
            VORN_FIELD(T, customerName).json("customer_name"),
            VORN_FIELD(T, customerPhone).json("customer_phone"),
            VORN_FIELD(T, personCount).json("person_count"),
            VORN_FIELD(T, reservationDate).json("reservation_date"),
            VORN_FIELD(T, reservationTime).json("reservation_time"),
            VORN_FIELD(T, notes).json("notes"),
            VORN_FIELD(T, createdAt).json("created_at"),
            VORN_FIELD(T, updatedAt).json("updated_at"),
            VORN_FIELD(T, reservationId).json("reservation_id"),
            VORN_FIELD(T, reservationStatus).json("reservation_status"),
            VORN_FIELD(T, tableId).json("table_id"),
            VORN_FIELD(T, reservationFrom).json("reservation_from"),
            VORN_FIELD(T, reservationUpto).json("reservation_upto"),
            VORN_FIELD(T, custMailAccept).json("cust_mail_accept"),
            VORN_FIELD(T, shopMail).json("shop_mail"),
            VORN_FIELD(T, custMailRemind).json("cust_mail_remind"),
            // Bookings only ever arrive as JSON from the back office, so what it sends is already in step
            // with it; only an accept or reject made here waits for upload. The flag never goes on the wire.
            VORN_FIELD(T, isSync).json("is_sync").notWritten().readWith([](const Json*) { return rec::Value{int64_t{1}}; }),
        },
        {
            rec::partialIndex("ix_TableBookingObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
            rec::plainIndex({"reservationDate"}),
        },
        rec::EnvelopeRules{.status = rec::Presence::Optional, .data = rec::Presence::Optional, .lastUpdated = rec::TimeRule::OptionalText});
    return s;
}

// Goes with the schema's optional `data`: change the decoder, the root type and that rule
// together.
Result<TableBookingModel> tableBookingModelRootFromJson(std::string_view text) {
    return rec::decodeOptionalDataRoot<TableBookingObject>(text);
}

}  // namespace vorn
