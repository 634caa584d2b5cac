#pragma once
#include <QString>

// The route names of the table screens.
namespace vorn::routes {
inline const QString kTable = QStringLiteral("/table");
// The guest keypad of a free table: answers the count entered.
inline const QString kTableGuests = QStringLiteral("/table/guests");
// The chooser among a table's open tickets: answers {"ticketId"} for a tapped row or {"merge": [ids]}.
inline const QString kTableTickets = QStringLiteral("/table/tickets");
// The booking month view.
inline const QString kTableBookings = QStringLiteral("/table/bookings");
}  // namespace vorn::routes

// The booking screens besides the month view.
namespace vorn::bookingroutes {
// The month view (no arguments).
inline const QString kMonth = vorn::routes::kTableBookings;
// The day timeline: {"day": "yyyy-MM-dd", "bookings": [booking records]}.
inline const QString kTimeline = QStringLiteral("/table/bookings/timeline");
// The day-wise list: {"day": "yyyy-MM-dd"}.
inline const QString kDayList = QStringLiteral("/table/bookings/daylist");
// The booking form: {"dateText": "dd/MM/yyyy", "start", "end" (epoch ms), "date": "yyyy-MM-dd", "table"
// (a table record), "closeOnSuccess": bool}. It answers true when it closed itself after a booking.
inline const QString kForm = QStringLiteral("/table/bookings/form");
// The back office's booking list by status (no arguments).
inline const QString kList = QStringLiteral("/table/bookings/list");
// One day of that list: {"rows": [...], "status": "PENDING" | "ACCEPT" | "REJECT", "dayText": "dd/MM/yyyy"}.
inline const QString kListDay = QStringLiteral("/table/bookings/list/day");
}  // namespace vorn::bookingroutes
