#include "sales/AttendanceObject.h"

#include "base/Pref.h"
#include "store/Store.h"

namespace vorn {

using rec::field;
using rec::ReadRule;
using A = AttendanceObject;

const rec::Schema<AttendanceObject>& AttendanceObject::schema() {
    // Rows in the order the JSON form reads and writes them: the first key that fails ends the decode.
    static const rec::Schema<A> s(
        "AttendanceObject", "id", rec::IdKind::Local,
        {
            field(&A::id, "id").json("id").fixed(),
            field(&A::attendanceId, "attendanceId").json("attendanceId").fixed(),
            field(&A::currentDate, "currentDate").json("currentDate").fixed(),
            field(&A::checkInTime, "checkInTime").json("checkInTime").fixed(),
            field(&A::total_break, "total_break").json("total_break").fixed(),
            field(&A::checkOutTime, "checkOutTime").json("checkOutTime"),
            field(&A::userId, "userId").json("userId").fixed(),
            field(&A::staffId, "staffId").json("staffId").fixed(),
            field(&A::updateAt, "updateAt").json("updateAt").fixed(),
            field(&A::createdAt, "createdAt").json("created_at").fixed(),
            field(&A::updatedAt, "updatedAt").json("updated_at").fixed(),
            field(&A::terminal_id, "terminal_id").json("terminal_id").orDefaultFrom([] {
                return rec::Value{getCurrentTerminal()};
            }).fixed(),
            // Any JSON value is kept as its text; written back as the decoded list, an empty one when none.
            field(&A::breaks, "breaks")
                .json("breaks")
                .read(ReadRule::JsonToText)
                .writeWith([](const rec::Value& v) {
                    const auto* text = std::get_if<std::string>(&v);
                    if (!text) return Json::array();
                    Json j = Json::parse(*text, nullptr, false);
                    return j.is_discarded() ? Json::array() : j;
                })
                .fixed(),
            field(&A::isSync, "isSync").json("is_sync").orDefault(int64_t{1}),
            field(&A::notes, "notes").json("notes"),
        },
        {
            rec::uniqueIndex({"attendanceId"}, true),
            rec::partialIndex("ix_AttendanceObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
            rec::plainIndex({"currentDate", "staffId"}),
        },
        rec::RootRules{.lastUpdatedAnyToText = true});
    return s;
}

Result<AttendanceResponseRoot> attendanceResponseRootFromJson(std::string_view text) {
    return rec::decodeRoot<AttendanceObject>(text);
}

std::optional<AttendanceObject> AttendanceObjectByIndex::getByAttendanceIdSync(store::Store& db,
                                                                              const std::string& attendanceId) {
    return db.query<AttendanceObject>().where(store::q::eq("attendanceId", attendanceId)).findFirst();
}

}  // namespace vorn
