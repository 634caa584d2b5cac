#pragma once
#include <QString>

// The route names of the shift page, the time clock and the terminal report.
namespace vorn::routes {
inline const QString kShifts = QStringLiteral("/Shifts");
inline const QString kAttendance = QStringLiteral("/attendance");
// Args {"start": microseconds or null, "end": microseconds}.
inline const QString kTerminalReport = QStringLiteral("/TerminalReport");
// The cash-ups the back office holds, with their reprint and preview.
inline const QString kCashUpListing = QStringLiteral("/CashUpListing");
// The cash movements of a range, cash in and out, and the drawer.
inline const QString kGetCash = QStringLiteral("/GetCash");
}  // namespace vorn::routes

// The shift area's own dialogs, opened over the shift page.
namespace vorn::shiftroutes {
// Args {"attendanceIds": [text], "shiftDay": ms}; answers true (look again), "SKIP_CLOCKOUT" or false.
inline const QString kForceClockout = QStringLiteral("/shifts/force-clockout");
// Answers true (stop: the shift stays open) or false (end with the unpaid tickets).
inline const QString kVoidUnpaid = QStringLiteral("/shifts/void-unpaid");
// Args {"type": "START" or "END", "start", "end", "shiftId": microseconds or ids, null when unknown}; the
// count pages of every terminal, closed after the last one.
inline const QString kTerminalCashUp = QStringLiteral("/shifts/terminal-cashup");
// Args {"data": the record's "data"}.
inline const QString kCashupPreview = QStringLiteral("/shifts/cashup-preview");
// Args {"text": the question}; answers {"reason": text} or nothing.
inline const QString kVarianceReason = QStringLiteral("/shifts/variance-reason");
// Args {"kind": "CASHIN" or "CASHOUT"}; answers {"amount": cents, "reason": text, "kind": the kind chosen}.
inline const QString kCashFlow = QStringLiteral("/shifts/cash-flow");
}  // namespace vorn::shiftroutes
