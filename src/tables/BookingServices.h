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

// The booking screens' dialog kinds, routes of the navigator too, so a test answers them as the
// window's views do.
namespace bookingdialogs {
// {"booking": a booking record}; answers the booking as it was stored, or nothing when nothing changed.
inline constexpr const char* kEdit = "TableBookingEdit";
// {"title", "hour", "minute"}; answers {"hour", "minute"}.
inline constexpr const char* kTime = "BookingTime";
// {"first", "last", "initial"} as "yyyy-MM-dd"; answers the picked day as "yyyy-MM-dd".
inline constexpr const char* kDate = "BookingDate";
// The pushed booking's question: answers "accept" or "decline".
inline constexpr const char* kAlert = "TableBookingAlert";
// The question before an accepted booking is cancelled: answers "cancel", or nothing to keep it.
inline constexpr const char* kCancel = "BookingCancel";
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
