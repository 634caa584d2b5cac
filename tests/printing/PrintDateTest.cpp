/*
 * Checks PrintDate::format against a table of UTC instants, patterns and expected texts, then once
 * with a zone that is not UTC.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "printing/PrintDate.h"

using namespace vorn;

TEST(PrintDate, TicketPatterns) {
    auto at = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toMSecsSinceEpoch();
    };
    struct Case {
        int64_t ms;
        const char* pattern;
        const char* text;
    };
    // hh is the 12-hour clock, so 00:05 reads 12:05 and 23:59 reads 11:59; H stays on 24 hours,
    // and quoted text such as 'at' is copied as it is.
    const std::vector<Case> cases = {
        {at(2025, 3, 7, 0, 5), "dd MMM, yyyy hh:mm a", "07 Mar, 2025 12:05 AM"},
        {at(2025, 3, 7, 12, 0), "hh:mm aa", "12:00 PM"},
        {at(2025, 12, 31, 23, 59), "dd-MM-yyyy", "31-12-2025"},
        {at(2025, 12, 31, 23, 59), "dd@hh:mm", "31@11:59"},
        {at(2025, 1, 2, 9, 4), "d/M/yy H:mm 'at' h", "2/1/25 9:04 at 9"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintDate::format(c.ms, QTimeZone::utc(), c.pattern), c.text) << c.pattern;
    // Local time of the terminal's zone.
    EXPECT_EQ(PrintDate::format(at(2025, 1, 2, 9, 4), QTimeZone(QByteArray("Australia/Sydney")), "HH:mm"), "20:04");
}
