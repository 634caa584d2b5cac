#pragma once
#include <QString>

// The route names of the shift page, the time clock and the terminal report.
namespace vorn::routes {
inline const QString kShifts = QStringLiteral("/Shifts");
inline const QString kAttendance = QStringLiteral("/attendance");
// Args {"start": microseconds or null, "end": microseconds}.
inline const QString kTerminalReport = QStringLiteral("/TerminalReport");
}  // namespace vorn::routes

// The shift area's own dialogs, opened over the shift page.
namespace vorn::shiftroutes {
// Args {"attendanceIds": [text], "shiftDay": ms}; answers true (look again), "SKIP_CLOCKOUT" or false.
inline const QString kForceClockout = QStringLiteral("/shifts/force-clockout");
// Answers true (stop: the shift stays open) or false (end with the unpaid tickets).
inline const QString kVoidUnpaid = QStringLiteral("/shifts/void-unpaid");
}  // namespace vorn::shiftroutes
