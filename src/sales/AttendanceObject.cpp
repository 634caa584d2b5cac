/*
 * Maps attendance records between their JSON form, their stored row and the struct, through one
 * table of fields and indexes. Decoding a reply hands the text and a context to the shared
 * decoder, and the context supplies a terminal id where the table asks for one. Single records are
 * looked up by attendanceId, their text key, and not by the optional local id.
 */
#include "sales/AttendanceObject.h"

#include "store/Store.h"
#include "record/JsonParse.h"

namespace vorn {

using rec::ReadRule;
using A = AttendanceObject;

// The table is built on the first call and shared from then on. An isSync of 0 marks what the
// partial index and isSyncEqualTo() select, and it is also the value of a newly constructed
// object, while the JSON default is 1; keep these in step. updateAt and updatedAt are separate
// members with separate keys.
const rec::Schema<AttendanceObject>& AttendanceObject::schema() {
    // Rows in the order the JSON form reads and writes them: the first key that fails ends the decode.
    static const rec::Schema<A> s("AttendanceObject", "id", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(A, id).json("id").fixed(),
                                      VORN_FIELD(A, attendanceId).json("attendanceId").fixed(),
                                      VORN_FIELD(A, currentDate).json("currentDate").fixed(),
                                      VORN_FIELD(A, checkInTime).json("checkInTime").fixed(),
                                      VORN_FIELD(A, total_break).json("total_break").fixed(),
                                      VORN_FIELD(A, checkOutTime).json("checkOutTime"),
                                      VORN_FIELD(A, userId).json("userId").fixed(),
                                      VORN_FIELD(A, staffId).json("staffId").fixed(),
                                      VORN_FIELD(A, updateAt).json("updateAt").fixed(),
                                      VORN_FIELD(A, createdAt).json("created_at").fixed(),
                                      VORN_FIELD(A, updatedAt).json("updated_at").fixed(),
                                      VORN_FIELD(A, terminal_id)
                                          .json("terminal_id")
                                          .orDefaultFrom([](const rec::DecodeContext& c) { return rec::Value{c.terminalId}; })
                                          .fixed(),
                                      // Any JSON value is kept as its text; written back as the decoded list, an empty one when none.
                                      VORN_FIELD(A, breaks)
                                          .json("breaks")
                                          .read(ReadRule::JsonToText)
                                          .writeWith([](const rec::Value& v) {
                                              const auto* text = std::get_if<std::string>(&v);
                                              // get_if gives a null pointer when the variant holds
                                              // no string, as for a null member.
                                              if (!text) return Json::array();
                                              // The member holds JSON as text, so it is parsed
                                              // before writing; otherwise the list would go out as
                                              // one quoted string.
                                              Json j = rec::parseJsonText(*text);
                                              // Text that does not parse goes out as an empty
                                              // list. Text that does parse is written as it is,
                                              // even if it is not a list.
                                              return j.is_discarded() ? Json::array() : j;
                                          })
                                          .fixed(),
                                      VORN_FIELD(A, isSync).json("is_sync").orDefault(int64_t{1}),
                                      VORN_FIELD(A, notes).json("notes"),
                                  },
                                  {
                                      rec::uniqueIndex({"attendanceId"}, true),
                                      rec::partialIndex("ix_AttendanceObject_unsynced", {"isSync"}, "\"isSync\" = 0"),
                                      rec::plainIndex({"currentDate", "staffId"}),
                                  },
                                  rec::EnvelopeRules{.lastUpdated = rec::TimeRule::AnyToText});
    return s;
}

Result<AttendanceResponseRoot> attendanceResponseRootFromJson(std::string_view text, const rec::DecodeContext& ctx) {
    // terminal_id can come from ctx, so a caller that relies on the default argument gets the
    // terminalId of a plain DecodeContext.
    return rec::decodeRoot<AttendanceObject>(text, ctx);
}

std::optional<AttendanceObject> AttendanceObjectByIndex::getByAttendanceIdSync(store::Store& db, const std::string& attendanceId) {
    // attendanceId has a unique index, so findFirst does not have to choose between several rows.
    return db.query<AttendanceObject>().where(store::q::eq(&AttendanceObject::attendanceId, attendanceId)).findFirst();
}

}  // namespace vorn
