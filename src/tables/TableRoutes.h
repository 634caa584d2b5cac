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
