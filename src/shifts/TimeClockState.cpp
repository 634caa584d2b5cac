/*
 * Runs a staff time clock: a tile per staff member for a chosen day, and a tap that records a
 * clock-in, a break or a clock-out once the person's PIN has been entered. load picks the day and
 * the staff, and refresh rebuilds the tiles from the stored attendance, on each tick and after a
 * change. tap works out from the person's last record of the day which question to ask, stores the
 * answer and refreshes. start must be called for the timers to run, one of which locks the screen
 * until unlock reloads it.
 */
#include "shifts/TimeClockState.h"

#include <QPointer>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "access/AccessRoutes.h"
#include "access/PinRequest.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "shifts/ShiftController.h"

namespace vorn {

namespace {
// The date depends on the clock's time zone: a shift started at 23:30 local time belongs to that
// local day, even where UTC is already on the next.
QDate dateOf(int64_t micros, const Clock& clock) { return QDateTime::fromMSecsSinceEpoch(micros / 1000, clock.timeZone()).date(); }
}  // namespace

TimeClockState::TimeClockState(ShiftServices services, bool useShiftStart, Timing timing, QObject* parent)
    : QObject(parent), s_(std::move(services)), useShiftStart_(useShiftStart), timing_(timing) {
    day_ = s_.clock.now().date();
    connect(&tick_, &QTimer::timeout, this, [this]() { refresh(); });
    connect(&lock_, &QTimer::timeout, this, [this]() { lock(); });
}

void TimeClockState::start() {
    tick_.start(timing_.tickMs);
    lock_.start(timing_.lockMs);
    // Passing this as the context drops the pending call if the object is destroyed before the
    // time is up.
    if (!s_.timeClockFlavour) QTimer::singleShot(timing_.closeMs, this, [this]() { Q_EMIT closeRequested(); });
}

QCoro::Task<void> TimeClockState::load() {
    QPointer<TimeClockState> self(this);
    ShiftServices s = s_;
    const bool useShiftStart = useShiftStart_;
    const int spinner = s.dialogs.showLoadingDialog();
    co_await s.shifts.checkShiftStatus(false, true);
    // Closed through the copied services and before the check on self, so the spinner goes away
    // even if this object was destroyed during the wait.
    s.nav.close(spinner);
    if (!self) co_return;
    const auto start = s.shifts.shiftStart();
    // An open shift keeps its starting day: begun on the 16th and still open after midnight, it
    // shows the 16th. A shift that has ended gives its starting day only with useShiftStart;
    // otherwise the day is today.
    if (start && !s.shifts.shiftEnd()) day_ = dateOf(*start, s.clock);
    else if (useShiftStart && start) day_ = dateOf(*start, s.clock);
    else day_ = s.clock.now().date();
    staff_ = s.data.attendance().getAllStaffs();
    refresh();
}

void TimeClockState::refresh() {
    std::map<int64_t, std::vector<AttendanceObject>> byStaff;
    ++queries_;
    // One query fetches the whole day, and the records are then grouped by person, instead of one
    // query per tile on every tick.
    for (auto& a : s_.data.attendance().getAllStaffAttendanceSync(day_)) byStaff[a.staffId].push_back(std::move(a));
    const int64_t now = s_.clock.nowMs();
    tiles_.clear();
    for (const auto& member : staff_) {
        auto it = byStaff.find(member.id);
        // A person without records gets a default tile. Records of someone not in staff_ produce
        // none, so a new staff member appears after the next load.
        tiles_[member.id] = it == byStaff.end() ? Resolved{} : ClassTime::resolve(it->second, now);
    }
    Q_EMIT changed();
}

Resolved TimeClockState::tile(int64_t staffId) const {
    auto it = tiles_.find(staffId);
    return it == tiles_.end() ? Resolved{} : it->second;
}

QDate TimeClockState::latestDay() const { return s_.clock.now().date(); }

Status TimeClockState::setDay(QDate day) {
    // A refused day leaves the day and the tiles as they were. 1 January 2000 and today are both
    // accepted.
    if (!day.isValid() || day < QDate(2000, 1, 1)) return fail("choose a day from 1 January 2000 on", Error::Code::Invalid);
    if (day > latestDay()) return fail("a day after today has no attendance yet: choose today or earlier", Error::Code::Invalid);
    day_ = day;
    refresh();
    return {};
}

void TimeClockState::lock() {
    locked_ = true;
    Q_EMIT changed();
}

QCoro::Task<void> TimeClockState::unlock() {
    locked_ = false;
    // load chooses the day anew, so a day picked with setDay does not outlast a lock.
    co_await load();
}

QCoro::Task<void> TimeClockState::tap(int64_t staffId) {
    QPointer<TimeClockState> self(this);
    ShiftServices s = s_;
    // The day is fixed at the tap. If the shown day changes while the dialogs are open, the lookup
    // and any first clock-in still use the day that was tapped.
    const QDate day = day_;
    PinRequest pin;
    pin.returnStaff = true;
    QString route = QString::fromLatin1(kLockRoute);
    Json args = pin.toJson();
    RouteResult who = co_await s.nav.push(std::move(route), std::move(args));
    if (!who || !who->is_object()) co_return;
    // An answer without an id reads as -1 and is then turned away like another person's PIN.
    const int64_t typed = who->value("id", int64_t{-1});
    if (typed != staffId) {
        std::string text = "Please Authorise using your pin";
        co_await s.dialogs.alertAlert(std::move(text));
        co_return;
    }
    std::optional<AttendanceObject> record = s.data.attendance().getCurrentDayLastCheck(staffId, day);
    // Starts as success, so a declined or dismissed question stores nothing and shows no error.
    Status done;
    bool clockedOut = false;
    if (!record) {
        std::string q = "Would you like to Clockin?";
        RouteResult r = co_await s.dialogs.confirmAlert(std::move(q));
        if (answeredTrue(r)) {
            auto made = s.data.attendance().checkinStaff(staffId, day);
            if (!made) done = made.error();
        }
    } else if (record->checkOutTime) {
        std::string q = "Would you like to Clockin again?";
        RouteResult r = co_await s.dialogs.confirmAlert(std::move(q));
        if (answeredTrue(r)) done = s.data.attendance().secondCheckin(record->attendanceId);
    } else {
        bool openBreak = false;
        // Parsing is told not to throw. Unreadable text gives a value that is not an array and so
        // counts as no open break, as does a missing list. In [{"breakStart": 1, "breakEnd": 2},
        // {"breakStart": 3}] the second entry is open.
        const Json breaks = Json::parse(record->breaks.value_or("[]"), nullptr, false);
        if (breaks.is_array())
            for (const auto& b : breaks)
                if (b.is_object() && b.contains("breakStart") && !b.contains("breakEnd")) openBreak = true;
        if (openBreak) {
            std::string q = "Would you like to end Break";
            RouteResult r = co_await s.dialogs.breakEndAlert(std::move(q));
            if (r && r->is_string() && r->get<std::string>() == "break") done = s.data.attendance().logBreakOut(record->attendanceId);
        } else {
            std::string q = "Choose Option";
            RouteResult r = co_await s.dialogs.breakAlert(std::move(q));
            // A dismissed dialog gives the empty text, which matches neither choice, so nothing is
            // stored.
            const std::string choice = r && r->is_string() ? r->get<std::string>() : "";
            if (choice == "break") {
                std::string q2 = "Would you like Paid/Unpaid Break";
                RouteResult kind = co_await s.dialogs.breakOptions(std::move(q2));
                const std::string k = kind && kind->is_string() ? kind->get<std::string>() : "";
                if (k == "paid" || k == "unpaid") done = s.data.attendance().logBreakIn(record->attendanceId, k);
            } else if (choice == "clockout") {
                std::string q2 = "Do you want to Clockout";
                RouteResult sure = co_await s.dialogs.confirmAlert(std::move(q2));
                if (answeredTrue(sure)) {
                    done = s.data.attendance().checkout(record->attendanceId);
                    // Set from the stored result, so a failed checkout prints no time sheet.
                    clockedOut = done.ok();
                }
            }
        }
    }
    // Reported before the check on self: the person learns of the failure even if this screen has
    // been closed.
    if (!done) s.dialogs.errorAlert("The time clock could not store this: " + done.error().message + ". Please try again.");
    if (!self) co_return;
    refresh();
    if (clockedOut) printl();
}

void TimeClockState::printl() {
    const int64_t now = s_.clock.nowMs();
    std::vector<std::pair<std::string, int64_t>> entries;
    // The sheet covers all staff, not just the person who clocked out, and the shown day is not
    // passed to the lookup. Everyone is resolved against the same moment.
    for (const auto& member : s_.data.attendance().getAllStaffs())
        entries.emplace_back(member.name, ClassTime::resolve(s_.data.attendance().getStaffAttendance(member.id), now).totalDuration);
    s_.printing.printTimeSheet(entries);
}

}  // namespace vorn
