#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

namespace store {
class Store;
}

// One stretch of work of one staff member on one working day, with its breaks.
struct AttendanceObject {
    static constexpr bool kReceivedByKey = true;  // identity: its text key, not the id
    std::optional<int64_t> id;
    std::string attendanceId;
    std::string currentDate;  // "yyyy-MM-dd"
    int64_t checkInTime = 0;
    std::optional<int64_t> checkOutTime;  // null while clocked in
    int64_t userId = 0;
    int64_t staffId = 0;
    int64_t updateAt = 0;
    int64_t isSync = 0;
    std::optional<int64_t> total_break;  // seconds of unpaid breaks and gaps between check-ins
    int64_t terminal_id = 0;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    std::optional<std::string> breaks;  // the JSON text of the list of break entries
    std::optional<std::string> notes;

    static const rec::Schema<AttendanceObject>& schema();
    VORN_COPY_WITH(AttendanceObject)
    static AttendanceObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<AttendanceObject>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

using AttendanceResponseRoot = rec::DownloadRoot<AttendanceObject>;
Result<AttendanceResponseRoot> attendanceResponseRootFromJson(std::string_view text, const rec::DecodeContext& ctx = {});

struct AttendanceObjectByIndex {
    static std::optional<AttendanceObject> getByAttendanceIdSync(store::Store& db, const std::string& attendanceId);
};

struct AttendanceObjectQueryFilter {
    static store::Cond isSyncEqualTo() { return store::q::eq(&AttendanceObject::isSync, int64_t{0}); }
    static store::Cond attendanceIdEqualTo(const std::string& v) { return store::q::eq(&AttendanceObject::attendanceId, v); }
    static store::Cond currentDateEqualTo(const std::string& v) { return store::q::eq(&AttendanceObject::currentDate, v); }
    static store::Cond currentDateContains(const std::string& v) { return store::q::contains(&AttendanceObject::currentDate, v); }
    static store::Cond staffIdEqualTo(int64_t v) { return store::q::eq(&AttendanceObject::staffId, v); }
};

}  // namespace vorn
