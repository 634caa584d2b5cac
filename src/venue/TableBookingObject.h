/*
 * Holds a table booking as a plain record, with the conditions for finding stored ones. Most
 * members are optional, so a value that was not sent stays distinct from 0 or empty text. A
 * booking enters through fromJson() or the root decoder, both driven by schema(), and is then
 * looked up by upload state, time, day, reference, status or table.
 */
#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// One table reservation, owned by the back office and stored under its id.
struct TableBookingObject {
    int64_t id = 0;
    std::optional<int64_t> userId;
    std::optional<std::string> customerEmail;
    std::optional<std::string> customerName;
    std::optional<std::string> customerPhone;
    std::optional<int64_t> personCount;
    std::optional<std::string> reservationDate;  // "yyyy-MM-dd"
    std::optional<std::string> reservationTime;
    std::optional<std::string> notes;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    std::optional<std::string> reservationId;
    std::optional<std::string> reservationStatus;  // "PENDING", "ACCEPT", "REJECT"
    std::optional<int64_t> tableId;                // the booked table's `id`
    std::optional<int64_t> reservationFrom;        // epoch ms
    std::optional<int64_t> reservationUpto;        // epoch ms
    std::optional<int64_t> custMailAccept;
    std::optional<int64_t> shopMail;
    std::optional<int64_t> custMailRemind;
    // 0 means waiting for upload and is what a booking built in code starts with; decoding from
    // JSON sets 1.
    std::optional<int64_t> isSync = 0;

    static const rec::Schema<TableBookingObject>& schema();
    VORN_COPY_WITH(TableBookingObject)
    static TableBookingObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<TableBookingObject>(j, ctx);
    }
    // Not an exact round trip: isSync is left out, so a booking at 0 comes back through fromJson()
    // at 1 and compares unequal.
    Json toJson() const { return rec::toJson(*this); }

    bool operator==(const TableBookingObject&) const = default;
};

using TableBookingModel = rec::OptionalDataRoot<TableBookingObject>;
Result<TableBookingModel> tableBookingModelRootFromJson(std::string_view text);

struct TableBookingObjectQueryFilter {
    static store::Cond isSyncEqualTo() { return store::q::eq(&TableBookingObject::isSync, int64_t{0}); }
    static store::Cond reservationFromGreaterThan(int64_t ms) { return store::q::gt(&TableBookingObject::reservationFrom, ms); }
    static store::Cond reservationFromBetween(int64_t lo, int64_t hi) {
        return store::q::between(&TableBookingObject::reservationFrom, lo, hi);
    }
    static store::Cond reservationUptoLessThan(int64_t ms) { return store::q::lt(&TableBookingObject::reservationUpto, ms); }
    // Compares text, so `day` needs the stored form: "2024-3-5" doesn't find "2024-03-05".
    static store::Cond reservationDateEqualTo(const std::string& day) { return store::q::eq(&TableBookingObject::reservationDate, day); }
    static store::Cond reservationIdEqualTo(const std::string& ref) { return store::q::eq(&TableBookingObject::reservationId, ref); }
    // The status is fixed, so pending and rejected bookings don't match.
    static store::Cond reservationStatusEqualTo() { return store::q::eq(&TableBookingObject::reservationStatus, std::string("ACCEPT")); }
    // Pass the table's `id`, not the separate `tableId` that TableModelObject also has.
    static store::Cond tableIdEqualTo(int64_t tableId) { return store::q::eq(&TableBookingObject::tableId, tableId); }
};

}  // namespace vorn
