/*
 * Backs the dialog for staff still clocked in at a shift's end. The records are read from the
 * attendance store at each use, so the ids and the shift day are the only state carried along. A
 * clock-out passes the time check, the permission, the confirmation and a second time check before
 * it is stored. The static coroutines build their own object from copies, which lives in the
 * coroutine across its waits.
 */
#include "shifts/StaffForceClockout.h"

#include "access/PinGate.h"
#include "base/DateTimeExtension.h"
#include "base/Dialogs.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"

namespace vorn {

StaffForceClockout::StaffForceClockout(ShiftServices services, std::vector<std::string> attendanceIds, int64_t shiftDayMs)
    : s_(std::move(services)), ids_(std::move(attendanceIds)), shiftDayMs_(shiftDayMs) {}

// Records are looked up by id and day together, so this must give the same day as the search that
// collected the ids; both use the clock's time zone.
QDate StaffForceClockout::shiftDay() const { return QDateTime::fromMSecsSinceEpoch(shiftDayMs_, s_.clock.timeZone()).date(); }

std::string StaffForceClockout::formatTime(const QDateTime& at, const std::string& pattern) {
    return DateTimeExtension::format(at, pattern);
}

std::vector<StaffForceClockout::Row> StaffForceClockout::rows() const {
    std::vector<Row> out;
    for (const auto& id : ids_) {
        auto a = s_.data.attendance().attendanceController(id, shiftDay());
        if (!a) continue;
        Row r{a->attendanceId, {}, a->checkInTime, a->checkOutTime};
        if (auto staff = s_.data.attendance().getStaffByIdAsync(a->staffId)) r.staffName = staff->name;
        out.push_back(std::move(r));
    }
    return out;
}

QDateTime StaffForceClockout::latest() const { return s_.clock.now(); }

// Both limits are inclusive: with a check-in at 1000 ms and now at 5000 ms, 1000 and 5000 pass
// while 999 and 5001 are refused.
Status StaffForceClockout::check(const std::string& attendanceId, const QDateTime& at) const {
    auto a = s_.data.attendance().attendanceController(attendanceId, shiftDay());
    if (!a) return fail("this attendance record is no longer stored for the shift day", Error::Code::NotFound);
    const int64_t ms = at.toMSecsSinceEpoch();
    const QTimeZone zone = s_.clock.timeZone();
    if (ms < a->checkInTime)
        return fail("The clock-out time cannot be before the clock-in at " +
                        formatTime(QDateTime::fromMSecsSinceEpoch(a->checkInTime, zone), "DD-MM-YYYY hh:mm A") + ": choose a later time.",
                    Error::Code::Invalid);
    if (ms > s_.clock.nowMs())
        return fail("The clock-out time cannot be later than now: choose a time that has passed.", Error::Code::Invalid);
    return {};
}

QCoro::Task<Status> StaffForceClockout::clockOut(ShiftServices s, std::vector<std::string> ids, int64_t shiftDayMs,
                                                 std::string attendanceId, QDateTime at) {
    StaffForceClockout self(s, ids, shiftDayMs);
    // Checking first spares the person a PIN and a question for a time that would be refused
    // anyway.
    if (Status st = self.check(attendanceId, at); !st) {
        std::string text = st.error().message;
        co_await s.dialogs.alertAlert(std::move(text));
        co_return st;
    }
    std::optional<bool> force;
    std::optional<std::string> permission = std::string("Settings");
    const bool may = co_await s.gate.validateLockScreenPin(force, permission, false);
    if (!may) co_return fail("the forced clock-out needs a role with \"Settings\"", Error::Code::Refused);
    // Stays empty when the record or its staff entry is not found; the question is then asked
    // without a name.
    std::string name;
    for (const auto& r : self.rows())
        if (r.attendanceId == attendanceId) name = r.staffName;
    DialogForm form;
    form.kind = "forceClockoutConfirm";
    form.text = "Would you like to perform Clock-out for " + name + " @ " + formatTime(at, "DD-MM-YYYY hh:mm:A") + " ";
    form.textSize = 30;
    form.buttons = {DialogButton("Confirm", Json(true), "confirm"), DialogButton("Cancel", Json(false), "cancel")};
    RouteResult sure = co_await s.dialogs.ask(std::move(form));
    if (!answeredTrue(sure)) co_return fail("cancelled", Error::Code::Refused);
    // The moment is checked again: the confirmation may have stood open past a change.
    if (Status st = self.check(attendanceId, at); !st) co_return st;
    co_return s.data.attendance().forceCheckout(attendanceId, at);
}

// Answers true when no listed record is open, and also when the question is declined: the caller
// then looks again and reopens the dialog for those still clocked in. Only a confirmed question
// gives the skip answer. Records no longer stored do not count as open.
QCoro::Task<Json> StaffForceClockout::proceed(ShiftServices s, std::vector<std::string> ids, int64_t shiftDayMs) {
    StaffForceClockout self(s, ids, shiftDayMs);
    bool open = false;
    for (const auto& r : self.rows())
        if (!r.checkOutMs) open = true;
    if (!open) co_return Json(true);
    std::string question = "End Shift Without Clocking Out";
    RouteResult sure = co_await s.dialogs.confirmAlert(std::move(question));
    co_return answeredTrue(sure) ? Json("SKIP_CLOCKOUT") : Json(true);
}

}  // namespace vorn
