/*
 * Keeps the attendance records in the store and answers the staff lookups. A check-in builds and
 * stores a new record; the later steps hand a small edit to change(), which reads the record,
 * applies the edit and stores it inside one write. Breaks are decoded from the record's JSON text,
 * edited as a list and written back as text. Relaying waits until the write has succeeded, because
 * the relay reads the record from the store by its id.
 */
#include "data/StaffAttendance.h"

#include <QRandomGenerator>

#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/DataContext.h"
#include "data/RecordRelay.h"
#include "record/JsonParse.h"
#include "store/Store.h"

namespace vorn {

namespace q = store::q;
using A = AttendanceObject;

namespace {

const QString kArea = QStringLiteral("data");

Error notStored(const std::string& id) { return fail("no attendance record " + id + " is stored", Error::Code::NotFound); }

// The stored list of break entries; none stored starts an empty one.
Result<Json> decodeBreaks(const std::optional<std::string>& text) {
    if (!text) return Json::array();
    Json list = rec::parseJsonText(*text);
    // Text that does not parse comes back as a discarded value. Failing here stops the edit before
    // the stored text is overwritten.
    if (list.is_discarded() || !list.is_array()) return fail("the stored breaks are not a list", Error::Code::Decode);
    return list;
}

// Only an integer counts as a time. A missing key, a null or a text gives nothing, so callers can
// treat all of these as "no time".
std::optional<int64_t> msAt(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// An entry is open when it has a start time and its end is missing or null. One without a start is
// never open, as no length could be worked out for it.
bool isOpen(const Json& entry) {
    if (!entry.is_object() || !msAt(entry, "breakStart")) return false;
    auto end = entry.find("breakEnd");
    return end == entry.end() || end->is_null();
}

// Every open break ends at `now`, with its length in whole seconds.
void closeOpenBreaks(Json& list, int64_t now) {
    for (Json& entry : list) {
        if (!isOpen(entry)) continue;
        const int64_t start = *msAt(entry, "breakStart");
        entry["breakEnd"] = now;
        // Integer division drops the part second: a break from 10000 to 12900 ms gets 2.
        entry["breakDiff"] = (now - start) / 1000;
    }
}

}  // namespace

// Days are stored and compared as text, so check-in and the day queries share this one format; 5
// March 2024 becomes "2024-03-05".
std::string StaffAttendance::dayText(QDate day) { return day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

int64_t StaffAttendance::unpaidBreakSeconds(const Json& breaks) {
    int64_t seconds = 0;
    if (!breaks.is_array()) return 0;
    for (const Json& entry : breaks) {
        if (!entry.is_object()) continue;
        const std::string type = entry.value("type", std::string());
        // Paid breaks, and entries of an unknown or missing type, add nothing to the total.
        if (type != "unpaid" && type != "multiCheckIn") continue;
        const auto start = msAt(entry, "breakStart");
        const auto end = msAt(entry, "breakEnd");
        // A gap without a check-out time to start from has no length.
        if (!start || !end || *end < *start) continue;
        // Each entry is rounded down on its own: two breaks of 1900 ms add up to 2 seconds, not 3.
        seconds += (*end - *start) / 1000;
    }
    return seconds;
}

Result<AttendanceObject> StaffAttendance::checkinStaff(int64_t staffId, QDate day) {
    if (!day.isValid()) return fail("no day to clock in on", Error::Code::Invalid);
    // Both settings are read before the record is built, so a failure of either returns its error
    // with nothing stored.
    auto user = ctx_.wholeSetting(key::USER_ID);
    if (!user) return user.error();
    auto terminal = ctx_.wholeSetting(key::TERMINAL_ID);
    if (!terminal) return terminal.error();
    const int64_t now = ctx_.nowMs();
    A a;
    // The attendance id is the record's key on every terminal: a mark never handed out twice keeps two
    // check-ins of one millisecond apart.
    a.attendanceId = std::to_string(ctx_.ids.nextMs()) + std::to_string(QRandomGenerator::global()->bounded(999));
    a.currentDate = dayText(day);
    a.checkInTime = now;
    a.total_break = 0;
    a.userId = *user;
    a.staffId = staffId;
    a.updateAt = now;
    a.isSync = 0;
    a.terminal_id = *terminal;
    auto& db = ctx_.db();
    if (Status st = db.write([&]() { return db.putLocal(a); }); !st) return st.error();
    relay_.relayAttendenceToOtherPos(a.attendanceId);
    return a;
}

Status StaffAttendance::change(const std::string& attendanceId, const std::function<Status(AttendanceObject&)>& fn) {
    auto& db = ctx_.db();
    Status st = db.write([&]() -> Status {
        auto stored = AttendanceObjectByIndex::getByAttendanceIdSync(db, attendanceId);
        if (!stored) return notStored(attendanceId);
        A a = *stored;
        // The edit works on a copy. When it returns an error, the write ends before putLocal and
        // the stored record keeps its old content.
        if (Status s = fn(a); !s) return s;
        // Cleared here for every edit, so the callers need not do it themselves.
        a.isSync = 0;
        return db.putLocal(a);
    });
    if (!st) {
        Log::warning(kArea, QString::fromStdString("attendance " + attendanceId + " not changed: " + st.error().message));
        return st;
    }
    relay_.relayAttendenceToOtherPos(attendanceId);
    return {};
}

Status StaffAttendance::secondCheckin(const std::string& attendanceId) {
    const int64_t now = ctx_.nowMs();
    return change(attendanceId, [&](A& a) -> Status {
        auto list = decodeBreaks(a.breaks);
        if (!list) return list.error();
        Json gap = Json::object();
        // Check-out at 1000000 and return at 1600000 ms make a gap of 600 seconds. A record that
        // was never checked out gets a null start, and its gap then counts as zero.
        gap["breakStart"] = a.checkOutTime ? Json(*a.checkOutTime) : Json(nullptr);
        gap["breakEnd"] = now;
        gap["type"] = "multiCheckIn";
        list->push_back(std::move(gap));
        // The gap just added already has its end, so this passes over it and it gets no breakDiff;
        // only breaks that were still open are closed.
        closeOpenBreaks(*list, now);
        // Closing comes first, since an unpaid break without an end would be left out. The total
        // is worked out anew from the whole list, so repeating the step cannot count a break
        // twice.
        a.total_break = unpaidBreakSeconds(*list);
        a.breaks = rec::dumpJson(*list);
        // Cleared only after the gap above has taken its start from it.
        a.checkOutTime.reset();
        return {};
    });
}

Status StaffAttendance::logBreakIn(const std::string& attendanceId, const std::string& type) {
    if (type != "paid" && type != "unpaid") return fail("a break is paid or unpaid, not " + type, Error::Code::Invalid);
    const int64_t now = ctx_.nowMs();
    return change(attendanceId, [&](A& a) -> Status {
        auto list = decodeBreaks(a.breaks);
        if (!list) return list.error();
        Json entry = Json::object();
        entry["breakStart"] = now;
        entry["type"] = type;
        list->push_back(std::move(entry));
        // total_break stays as it is: the new break has no length until it is closed.
        a.breaks = rec::dumpJson(*list);
        return {};
    });
}

Status StaffAttendance::logBreakOut(const std::string& attendanceId) {
    const int64_t now = ctx_.nowMs();
    return change(attendanceId, [&](A& a) -> Status {
        // Without any breaks there is nothing to close. This still counts as success, so change()
        // stores the record as unsynced and relays it.
        if (!a.breaks) return {};
        auto list = decodeBreaks(a.breaks);
        if (!list) return list.error();
        closeOpenBreaks(*list, now);
        a.total_break = unpaidBreakSeconds(*list);
        a.breaks = rec::dumpJson(*list);
        return {};
    });
}

Status StaffAttendance::checkout(const std::string& attendanceId) {
    const int64_t now = ctx_.nowMs();
    return change(attendanceId, [&](A& a) -> Status {
        a.checkOutTime = now;
        return {};
    });
}

Status StaffAttendance::forceCheckout(const std::string& attendanceId, const QDateTime& at) {
    if (!at.isValid()) return fail("no check-out time given", Error::Code::Invalid);
    const std::string when = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
    return change(attendanceId, [&](A& a) -> Status {
        // Replaces any note the record already held.
        a.notes = "force checkout by manager @ " + when;
        a.checkOutTime = at.toMSecsSinceEpoch();
        return {};
    });
}

Status StaffAttendance::updateAttendance(AttendanceObject record) {
    auto& db = ctx_.db();
    // By its key: the record may come from another terminal, whose database id means nothing here.
    if (Status st = db.write([&]() { return db.putReceived(record); }); !st) return st;
    relay_.relayAttendenceToOtherPos(record.attendanceId);
    return {};
}

std::optional<AttendanceObject> StaffAttendance::getCurrentDayLastCheck(int64_t staffId, QDate day) {
    return ctx_.db().query<A>().where(q::eq(&A::currentDate, dayText(day)) && q::eq(&A::staffId, staffId)).findFirst();
}

std::vector<AttendanceObject> StaffAttendance::getStaffAttendance(int64_t staffId) {
    const std::string today = dayText(ctx_.clock.now().date());
    // Matches any stored day text that contains today's date, where the query by a given day needs
    // the whole text to be equal. Today is taken from the context's clock.
    return ctx_.db().query<A>().where(q::contains(&A::currentDate, today) && q::eq(&A::staffId, staffId)).findAll();
}

std::vector<AttendanceObject> StaffAttendance::getStaffAttendanceSync(int64_t staffId, QDate day) {
    return ctx_.db().query<A>().where(q::eq(&A::currentDate, dayText(day)) && q::eq(&A::staffId, staffId)).findAll();
}

std::optional<AttendanceObject> StaffAttendance::attendanceController(const std::string& attendanceId, QDate day) {
    return ctx_.db().query<A>().where(q::eq(&A::attendanceId, attendanceId) && q::eq(&A::currentDate, dayText(day))).findFirst();
}

std::vector<AttendanceObject> StaffAttendance::getAllStaffAttendanceSync(QDate day) {
    return ctx_.db().query<A>().where(q::eq(&A::currentDate, dayText(day))).findAll();
}

std::optional<StaffObject> StaffAttendance::getStaffById(std::optional<int64_t> id) {
    if (!id) return std::nullopt;
    // The lookup by id does not test isDelete, so a deleted staff member can still be found; the
    // full list and the PIN lookup leave them out.
    return ctx_.db().get<StaffObject>(*id);
}

std::vector<StaffObject> StaffAttendance::getAllStaffs() {
    return ctx_.db().query<StaffObject>().where(q::eq(&StaffObject::isDelete, int64_t{0})).findAll();
}

std::optional<StaffObject> StaffAttendance::getCurrentUser(int64_t pin) {
    return ctx_.db().query<StaffObject>().where(q::eq(&StaffObject::pin, pin) && q::eq(&StaffObject::isDelete, int64_t{0})).findFirst();
}

std::optional<RolesObject> StaffAttendance::getCurrentUserRole(int64_t roleId) { return ctx_.db().get<RolesObject>(roleId); }

}  // namespace vorn
