#pragma once
#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "sales/AttendanceObject.h"
#include "venue/RolesObject.h"
#include "venue/StaffObject.h"

namespace vorn {

class DataContext;
class RecordRelay;

// The staff time clock — one attendance record per staff member and working day, carried through breaks,
// check-out, a further check-in and a manager's forced check-out — and the staff lookups of the PIN lock.
// Every change is stored unsynced and relayed to the other terminals, in training mode too.
//
// Breaks are kept in the record's `breaks` text as a JSON list of {"breakStart", "type", "breakEnd",
// "breakDiff"}; `total_break` is the whole seconds of the closed "unpaid" and "multiCheckIn" entries.
class StaffAttendance {
public:
    StaffAttendance(DataContext& ctx, RecordRelay& relay) : ctx_(ctx), relay_(relay) {}

    // Opens the staff member's record of `day` (checked in now).
    Result<AttendanceObject> checkinStaff(int64_t staffId, QDate day);
    // Clocks in again after a check-out: the gap is booked as a "multiCheckIn" break, open breaks are closed.
    Status secondCheckin(const std::string& attendanceId);
    // `type`: "paid" or "unpaid".
    Status logBreakIn(const std::string& attendanceId, const std::string& type);
    // Closes every open break at once.
    Status logBreakOut(const std::string& attendanceId);
    // Open breaks stay open: the time clock ends them first.
    Status checkout(const std::string& attendanceId);
    Status forceCheckout(const std::string& attendanceId, const QDateTime& at);
    // Stores the record whole (it takes the place of the stored one with its attendance id) and relays it.
    Status updateAttendance(AttendanceObject record);

    // The staff member's first record of the day, or nothing.
    std::optional<AttendanceObject> getCurrentDayLastCheck(int64_t staffId, QDate day);
    // Today's records of the staff member.
    std::vector<AttendanceObject> getStaffAttendance(int64_t staffId);
    std::vector<AttendanceObject> getStaffAttendanceSync(int64_t staffId, QDate day);
    std::optional<AttendanceObject> attendanceController(const std::string& attendanceId, QDate day);
    std::vector<AttendanceObject> getAllStaffAttendanceSync(QDate day);

    std::optional<StaffObject> getStaffById(std::optional<int64_t> id);
    std::optional<StaffObject> getStaffByIdAsync(int64_t id) { return getStaffById(id); }
    // Staff who may work.
    std::vector<StaffObject> getAllStaffs();
    // The working staff member with this PIN, or nothing.
    std::optional<StaffObject> getCurrentUser(int64_t pin);
    std::optional<RolesObject> getCurrentUserRole(int64_t roleId);

    // The seconds `total_break` holds for a list of break entries.
    static int64_t unpaidBreakSeconds(const Json& breaks);

private:
    // Reads the record, lets `fn` change it and stores it unsynced; a record that is not stored is an error.
    Status change(const std::string& attendanceId, const std::function<Status(AttendanceObject&)>& fn);
    static std::string dayText(QDate day);

    DataContext& ctx_;
    RecordRelay& relay_;
};

}  // namespace vorn
