#pragma once
#include <QDate>
#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/OpeningHours.h"
#include "record/Value.h"
#include "venue/TableBookingObject.h"

namespace vorn {

// One coloured entry of a month-view day: the bookings of one status group on one local day.
struct BookingMonthEntry {
    QDate day;
    std::string group;  // "PENDING", "ACCEPT", or "REJECT" for every other status
    std::string title;  // "Pending (2)"
    uint32_t colour = 0;
    std::vector<TableBookingObject> bookings;
};

// The month view's entries: by day, and within a day rejected, accepted, then pending; each entry's
// bookings in read order. A booking without a start belongs to no day and is left out.
std::vector<BookingMonthEntry> bookingMonthEntries(const std::vector<TableBookingObject>& bookings, const QTimeZone& zone);

// The timetable's first and last hour for that day from the opening hours (the smaller and the larger of
// the weekday's open and closing hour); 0 to 23 without hours for the weekday.
std::pair<int, int> timetableHours(const std::optional<OpeningHours>& hours, const QDate& day);

// A booking time of day as every booking screen shows it: "07:30 PM".
std::string bookingClock(int64_t ms, const QTimeZone& zone);
// A booking's start and end as every booking screen shows them, with their half of the day:
// "07:30 PM-09:00 PM" (an absent time counts as the epoch).
std::string bookingSpan(const TableBookingObject& b, const QTimeZone& zone);
// The booking printout's map of a stored booking: its details as they are stored now, its time read from
// its start and end rather than from the text it arrived with, which a moved booking no longer matches.
Json bookingSlip(const TableBookingObject& b, const QTimeZone& zone);

// A timetable block: "Ann (4)" and " 07:30 PM- 90mins".
std::string bookingBlockTitle(const TableBookingObject& b);
std::string bookingBlockText(const TableBookingObject& b, const QTimeZone& zone);
// The same colour for bookings that start at the same moment, fully opaque.
uint32_t bookingBlockColour(int64_t fromMs);

// The hour of a "reservation_time" on the 24-hour clock ("19:30:00", "12:30:00", "07:05"); none when the
// text is no time of day.
std::optional<int> bookingHour(const Json& time);
// The rows grouped by that hour, groups in the order their hours first occur, rows in their order. A row
// whose time does not read is left out (and counted in `skipped`), the rest of the day still shows.
std::vector<std::pair<int, std::vector<Json>>> groupBookingsByHour(const std::vector<Json>& rows, int* skipped = nullptr);

// A value of a booking-list row as shown: a text as it is, a missing value as "null", others as JSON.
std::string bookingRowText(const Json& row, const char* key);

}  // namespace vorn
