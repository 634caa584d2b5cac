#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <string>

#include "record/Value.h"
#include "tables/TableRoutes.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class Navigator;
class Pref;
class PrintController;
class SyncController;

// The booking screens' routes and dialog kinds. Each screen is a route of its own; the dialogs are routes
// of the navigator too, so a test answers them as the window's views do.
namespace bookingroutes {
// The month view (no arguments).
inline const QString kMonth = routes::kTableBookings;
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
}  // namespace bookingroutes

namespace bookingdialogs {
// {"booking": a booking record}; answers the booking as it was stored, or nothing when nothing changed.
inline constexpr const char* kEdit = "TableBookingEdit";
// {"title", "hour", "minute"}; answers {"hour", "minute"}.
inline constexpr const char* kTime = "BookingTime";
// {"first", "last", "initial"} as "yyyy-MM-dd"; answers the picked day as "yyyy-MM-dd".
inline constexpr const char* kDate = "BookingDate";
// The pushed booking's question: answers "accept" or "decline".
inline constexpr const char* kAlert = "TableBookingAlert";
}  // namespace bookingdialogs

// The program-long services the booking screens use. The screens' coroutines keep a copy while they
// wait, so they never touch a page that may have gone meanwhile.
struct BookingServices {
    Navigator* nav = nullptr;
    Dialogs* dialogs = nullptr;
    Pref* pref = nullptr;
    const Clock* clock = nullptr;
    DatabaseController* data = nullptr;
    SyncController* sync = nullptr;
    PrintController* printer = nullptr;  // none: nothing prints
    // Starts the notification sound of a pushed booking (none: silent).
    std::function<void()> notify;
};

// Dates of the booking screens, always as the venue's local days.
namespace bookingdates {
QString isoDay(const QDate& d);    // "yyyy-MM-dd"
QString shortDay(const QDate& d);  // "dd/MM/yyyy"
QDate fromIso(const std::string& text);
QDate fromShort(const std::string& text);
}  // namespace bookingdates

}  // namespace vorn
