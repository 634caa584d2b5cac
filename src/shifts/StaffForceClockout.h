#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <optional>
#include <string>
#include <vector>

#include "record/Value.h"
#include "sales/AttendanceObject.h"
#include "shifts/ShiftServices.h"

namespace vorn {

// The staff still on the clock when a shift ends: a manager gives each a check-out time, ends the shift
// without, or gives up. Answers true (look again), "SKIP_CLOCKOUT" or false.
class StaffForceClockout {
public:
    struct Row {
        std::string attendanceId;
        std::string staffName;  // empty when no staff record has the id
        int64_t checkInMs = 0;
        std::optional<int64_t> checkOutMs;
    };
    StaffForceClockout(ShiftServices services, std::vector<std::string> attendanceIds, int64_t shiftDayMs);

    // Each listed record as stored now; a record no longer stored for the shift day is left out.
    std::vector<Row> rows() const;
    // The latest moment a check-out may be given.
    QDateTime latest() const;
    // Refuses a moment before the record's check-in or after now, with the reason.
    Status check(const std::string& attendanceId, const QDateTime& at) const;
    // Behind "Settings": asks to confirm and stores the check-out. An error says why nothing was stored
    // (refused moment, permission, cancelled).
    static QCoro::Task<Status> clockOut(ShiftServices s, std::vector<std::string> ids, int64_t shiftDayMs, std::string attendanceId,
                                        QDateTime at);
    static QCoro::Task<Json> proceed(ShiftServices s, std::vector<std::string> ids, int64_t shiftDayMs);

    static std::string formatTime(const QDateTime& at, const std::string& pattern);

private:
    QDate shiftDay() const;
    ShiftServices s_;
    std::vector<std::string> ids_;
    int64_t shiftDayMs_;
};

}  // namespace vorn
