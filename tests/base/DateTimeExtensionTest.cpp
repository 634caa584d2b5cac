/*
 * Pins down how dates are formatted, how one component of a date is replaced, and how two helpers
 * clean up text. The tests are tables of input and exact output that share no state. They record
 * odd results as well as ordinary ones, so a change in the token matching shows up here.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "base/DateTimeExtension.h"

using namespace vorn;

namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::systemTimeZone());
}

}  // namespace

TEST(DateTimeExtensionTest, FormatsTokens) {
    const QDateTime tue = at(2024, 3, 5, 14, 5, 9, 7);  // a Tuesday
    struct Case {
        QDateTime dt;
        const char* pattern;
        const char* text;
    };
    // Letters in plain text are replaced too if they form a token: in DD at HH the a becomes pm,
    // which gives 05 pmt 14. Square brackets protect text, but from the first opening to the last
    // closing one, so [on] D [of] loses just its outer pair and the D stays a letter.
    const std::vector<Case> cases = {
        {tue, "DD/MM/YYYY", "05/03/2024"},
        {tue, "D/M/YY", "5/3/24"},
        {tue, "YYYYY", "202424"},  // YYYY then Y
        {tue, "YYY", "2024"},
        {tue, "MMM MMMM", "Mar March"},
        {tue, "W WW WWW WWWW", "2 Tu Tue Tuesday"},
        {tue, "H:mm:ss.SSS", "14:05:09.007"},
        {tue, "HH h hh m s", "14 2 02 5 9"},
        {tue, "hh:mm A", "02:05 PM"},
        {tue, "hh:mm a", "02:05 pm"},
        {tue, "DDD", "055"},  // DD then D
        {tue, "S SS", "S SS"},
        {tue, "[at] HH", "at 14"},
        {tue, "DD at HH", "05 pmt 14"},
        {tue, "[on] D [of] MMMM", "on] D [of March"},
        {at(2024, 3, 5, 0, 0), "hh A", "00 AM"},
        {at(2024, 3, 5, 12, 0), "hh A", "12 PM"},
        {at(2024, 3, 5, 11, 59), "h:mm a", "11:59 am"},
        {at(2024, 3, 5, 23, 1), "h a", "11 pm"},
        {at(2024, 3, 10, 9, 0), "W WWWW", "7 Sunday"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeExtension::format(c.dt, c.pattern), c.text) << c.pattern;
    EXPECT_EQ(DateTimeExtension::format(tue), "05/03/2024");
    // Q is no known token, and the fallback is the whole date in ISO form with milliseconds.
    EXPECT_EQ(DateTimeExtension::processMatchFromFormat("Q", tue), "2024-03-05T14:05:09.007");
}

TEST(DateTimeExtensionTest, ReplacesOneComponent) {
    const QDateTime base = at(2024, 3, 5, 14, 5, 9, 7);
    struct Case {
        const char* unit;
        int value;
        QDateTime expected;
    };
    // Long names work in any case and in the plural, but single letters are case-sensitive: d sets
    // the day of the month, while D leaves the date unchanged, like an unknown unit.
    const std::vector<Case> cases = {
        {"year", 2025, at(2025, 3, 5, 14, 5, 9, 7)},
        {"M", 11, at(2024, 11, 5, 14, 5, 9, 7)},
        {"d", 20, at(2024, 3, 20, 14, 5, 9, 7)},
        {"Hours", 19, at(2024, 3, 5, 19, 5, 9, 7)},
        {"MINUTES", 30, at(2024, 3, 5, 14, 30, 9, 7)},
        {"s", 0, at(2024, 3, 5, 14, 5, 0, 7)},
        {"ms", 250, at(2024, 3, 5, 14, 5, 9, 250)},
        {"D", 9, base},
        {"w", 1, base},
        {"fortnight", 1, base},
        {"month", 13, at(2025, 1, 5, 14, 5, 9, 7)},  // carries into the next year
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeExtension::set(base, c.value, c.unit), c.expected) << c.unit;
    EXPECT_EQ(DateTimeExtension::setMinute(DateTimeExtension::setHour(base, 19), 30), at(2024, 3, 5, 19, 30, 9, 7));
    EXPECT_EQ(DateTimeExtension::clone(base), base);
    EXPECT_EQ(DateTimeExtension::processUnit(" Seconds "), "second");
    EXPECT_EQ(DateTimeExtension::toAMOrPM(12, true), "pm");
}

// Setting an hour must set the wall clock, not add elapsed time to midnight. On 31 March 2024
// Berlin skips an hour, so midnight plus 19 hours would read 20:00 instead of 19:00.
TEST(DateTimeExtensionTest, WallClockFieldsHoldOnDaylightSavingDays) {
    struct Case {
        const char* zone;
        QDate day;  // a change day of that zone
    };
    const std::vector<Case> cases = {
        {"Europe/Berlin", QDate(2024, 3, 31)},
        {"Europe/Berlin", QDate(2024, 10, 27)},
        {"America/New_York", QDate(2024, 3, 10)},
        {"America/New_York", QDate(2024, 11, 3)},
    };
    for (const auto& c : cases) {
        const QTimeZone zone(c.zone);
        const QDateTime morning(c.day, QTime(0, 30), zone);
        const QDateTime evening = DateTimeExtension::setMinute(DateTimeExtension::setHour(morning, 19), 15);
        EXPECT_EQ(evening.date(), c.day) << c.zone;
        EXPECT_EQ(evening.time(), QTime(19, 15)) << c.zone << " " << c.day.toString().toStdString();
        // Hour 25 carries to 01:00 on the next day, and the 30 minutes are kept.
        EXPECT_EQ(DateTimeExtension::set(morning, 25, "hour"), QDateTime(c.day.addDays(1), QTime(1, 30), zone)) << c.zone;
    }
}

// A space follows each word, so even empty input yields one. The filter drops non-ASCII letters
// but keeps the spaces around them, hence the double space after Caf.
TEST(TextCleanersTest, CapitaliseAndFilter) {
    struct Case {
        const char* in;
        const char* upper;
    };
    for (const Case& c : std::vector<Case>{
             {"takeout", "Takeout "}, {"ONLINE DELIVERY", "ONLINE DELIVERY "}, {"dine in", "Dine In "}, {"a  b", "A  B "}, {"", " "}})
        EXPECT_EQ(firstCharacterUpper(c.in), c.upper) << c.in;

    struct Filter {
        std::optional<std::string> in;
        const char* out;
    };
    for (const Filter& f : std::vector<Filter>{
             {std::nullopt, ""}, {"12-B Main St.", "12B Main St."}, {"Café 北京 3/4", "Caf  3/4"}, {"Line1\nLine_2!", "Line1\nLine2"}})
        EXPECT_EQ(filterString(f.in), f.out) << f.in.value_or("<none>");
}
