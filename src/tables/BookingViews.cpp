/*
 * Computes what the booking screens show: month entries, hour ranges, texts and colours. Stored
 * bookings are grouped by status and day, while JSON rows are grouped by the hour that
 * bookingHour() reads from their text. Blocks, spans and slips all take their times from
 * bookingClock(), so a change to its format reaches each of them.
 */
#include "tables/BookingViews.h"

#include <QDateTime>
#include <QRegularExpression>

#include "printing/PrintDate.h"

namespace vorn {

namespace {

struct Group {
    const char* key;
    const char* label;
    uint32_t colour;
};
// The positions are the numbers groupOf() returns and also index byGroup, so the three must change
// together.
constexpr Group kGroups[] = {{"PENDING", "Pending", 0xFFFFEB3B}, {"ACCEPT", "Accepted", 0xFF4CAF50}, {"REJECT", "Rejected", 0xFFF44336}};

int groupOf(const TableBookingObject& b) {
    const std::string s = b.reservationStatus.value_or(std::string());
    if (s == "PENDING") return 0;
    if (s == "ACCEPT") return 1;
    return 2;
}

// Reads just the first two characters: "09:30:00" gives 9, but "9:30" gives -1, since "9:" is no
// number. -1 stands for an unreadable hour.
int hourOf(const std::optional<std::string>& hms) {
    if (!hms || hms->size() < 2) return -1;
    bool ok = false;
    const int h = QString::fromStdString(hms->substr(0, 2)).toInt(&ok);
    return ok && h >= 0 && h <= 23 ? h : -1;
}

}  // namespace

std::vector<BookingMonthEntry> bookingMonthEntries(const std::vector<TableBookingObject>& bookings, const QTimeZone& zone) {
    // Per group, the days in the order they first occur; within a day, the bookings in read order.
    std::vector<BookingMonthEntry> byGroup[3];
    for (const auto& b : bookings) {
        if (!b.reservationFrom) continue;
        const QDate day = QDateTime::fromMSecsSinceEpoch(*b.reservationFrom, zone).date();
        auto& list = byGroup[groupOf(b)];
        auto it = std::find_if(list.begin(), list.end(), [&](const BookingMonthEntry& e) { return e.day == day; });
        if (it == list.end()) {
            const Group& g = kGroups[groupOf(b)];
            list.push_back(BookingMonthEntry{day, g.key, {}, g.colour, {}});
            // push_back() may move the list's storage, so the iterator is taken again.
            it = list.end() - 1;
        }
        it->bookings.push_back(b);
    }
    std::vector<BookingMonthEntry> out;
    // Appending the groups from 2 down to 0 sets the order within a day, and the stable sort by
    // day below keeps it. An ordinary sort could mix entries of the same day.
    for (int g = 2; g >= 0; --g)
        for (auto& e : byGroup[g]) {
            // The title waits until here because the count is final only after all bookings are
            // placed: two pending ones give "Pending (2)".
            e.title = std::string(kGroups[g].label) + " (" + std::to_string(e.bookings.size()) + ")";
            out.push_back(std::move(e));
        }
    std::stable_sort(out.begin(), out.end(), [](const BookingMonthEntry& a, const BookingMonthEntry& b) { return a.day < b.day; });
    return out;
}

std::pair<int, int> timetableHours(const std::optional<OpeningHours>& hours, const QDate& day) {
    int open = 0, close = 23;
    if (hours) {
        for (const auto& o : hours->opening) {
            // Weekdays are compared in Qt's numbering, 1 for Monday to 7 for Sunday. The first
            // match ends the search, and if either of its hours is unreadable, 0 to 23 stays.
            if (o.day != day.dayOfWeek()) continue;
            const int a = hourOf(o.openTime), b = hourOf(o.closingTime);
            if (a >= 0 && b >= 0) {
                open = a;
                close = b;
            }
            break;
        }
    }
    // Keeps the pair ascending: opening at 18 and closing at 2 gives 2 and 18.
    return {std::min(open, close), std::max(open, close)};
}

std::string bookingBlockTitle(const TableBookingObject& b) {
    // An absent name leaves an empty text, an absent count shows as "null".
    return b.customerName.value_or(std::string()) + " (" + (b.personCount ? std::to_string(*b.personCount) : std::string("null")) + ")";
}

std::string bookingBlockText(const TableBookingObject& b, const QTimeZone& zone) {
    const int64_t from = b.reservationFrom.value_or(0), upto = b.reservationUpto.value_or(0);
    std::string text = " ";
    text += bookingClock(from, zone);
    text += "- ";
    // Milliseconds become whole minutes, with any remainder dropped: 5400000 gives 90.
    text += std::to_string((upto - from) / 60000);
    text += "mins";
    return text;
}

uint32_t bookingBlockColour(int64_t fromMs) {
    const uint64_t h = static_cast<uint64_t>(std::hash<int64_t>{}(fromMs));
    // The low 32 bits of the product are kept and the top byte is forced to FF for full opacity: a
    // hash of 2 gives 0x01FFFFFE, then 0xFFFFFFFE. std::hash is up to the library, so colours may
    // differ between platforms.
    return static_cast<uint32_t>((h * 0xFFFFFFull) & 0xFFFFFFFFull) | 0xFF000000u;
}

std::optional<int> bookingHour(const Json& time) {
    if (!time.is_string()) return std::nullopt;
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(QString::fromStdString(time.get<std::string>()).trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    const int sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // The pattern checks only digits, so "24:00" and "12:75" get this far and are refused here.
    if (h > 23 || min > 59 || sec > 59) return std::nullopt;
    return h;
}

std::vector<std::pair<int, std::vector<Json>>> groupBookingsByHour(const std::vector<Json>& rows, int* skipped) {
    std::vector<std::pair<int, std::vector<Json>>> out;
    int bad = 0;
    for (const auto& row : rows) {
        // A row that is no object is passed on as null, because value() works only on objects; it
        // then counts as skipped.
        const std::optional<int> h = bookingHour(row.is_object() ? row.value("reservation_time", Json()) : Json());
        if (!h) {
            ++bad;
            continue;
        }
        // Rows at 19:30, 12:00 and 19:45 give group 19 with two rows, then group 12 with one.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& g) { return g.first == *h; });
        if (it == out.end()) {
            out.emplace_back(*h, std::vector<Json>{});
            it = out.end() - 1;
        }
        it->second.push_back(row);
    }
    if (skipped) *skipped = bad;
    return out;
}

std::string bookingRowText(const Json& row, const char* key) {
    if (!row.is_object() || !row.contains(key)) return "null";
    const Json& v = row.at(key);
    return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string bookingClock(int64_t ms, const QTimeZone& zone) { return PrintDate::format(ms, zone, "hh:mm aa"); }

std::string bookingSpan(const TableBookingObject& b, const QTimeZone& zone) {
    return bookingClock(b.reservationFrom.value_or(0), zone) + "-" + bookingClock(b.reservationUpto.value_or(0), zone);
}

Json bookingSlip(const TableBookingObject& b, const QTimeZone& zone) {
    Json slip = b.toJson();
    // Without a start, bookingSpan() would print the epoch's time, so the slip then keeps what
    // toJson() gave.
    if (b.reservationFrom) slip["reservation_time"] = bookingSpan(b, zone);
    return slip;
}

}  // namespace vorn
