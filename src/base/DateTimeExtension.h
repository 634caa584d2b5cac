#pragma once
// Date formatting with letter patterns (our own formatter: Qt's patterns differ), component replacement
// and the two text cleaners of the receipts.
//
//   DateTimeExtension::format(dt);                       // "05/03/2024"
//   DateTimeExtension::format(dt, "hh:mm a");            // "02:05 pm"  (hh is 12-hour, a is am/pm)
//   DateTimeExtension::format(dt, "[at] HH");            // "at 14"     (brackets keep text as it is)
//   auto booked = DateTimeExtension::setMinute(DateTimeExtension::setHour(day, 19), 30);
//
// Tokens: Y YY (two-digit year), YYY YYYY, M MM MMM MMMM, D DD, W WW WWW WWWW (weekday 1 = Monday), H HH,
// h hh (hour less 12 above 12: midnight 0, noon 12), m mm, s ss, SSS, A (AM/PM), a (am/pm), [text].
#include <QDateTime>
#include <optional>
#include <string>

namespace vorn {

class DateTimeExtension {
public:
    static std::string format(const QDateTime& dt, const std::string& pattern = "DD/MM/YYYY");
    // A new local date-time with one of year, month, day, hour, minute, second, millisecond replaced; any
    // other unit gives an unchanged copy. Values past a component's range carry into the next one.
    static QDateTime set(const QDateTime& dt, int value, const std::string& unit);
    static QDateTime setHour(const QDateTime& dt, int value) { return set(dt, value, "hour"); }
    static QDateTime setMinute(const QDateTime& dt, int value) { return set(dt, value, "minute"); }
    static QDateTime clone(const QDateTime& dt);

    // One matched token's replacement; any other token gives the date's ISO-8601 text.
    static std::string processMatchFromFormat(const std::string& token, const QDateTime& dt);
    static std::string toAMOrPM(int hour, bool lowerCase = false);
    // "y" -> "year", "ms" -> "millisecond", ...; other names trimmed, lower-cased, one final "s" dropped.
    static std::string processUnit(const std::string& unit);
};

// Each blank-separated word with its first character upper-cased, each followed by one blank
// ("takeout" -> "Takeout "). An empty piece (two blanks in a row) contributes just its blank.
std::string firstCharacterUpper(const std::string& text);
// Keeps only A-Z, a-z, 0-9, whitespace, "." and "/": every printer can print that.
std::string filterString(const std::optional<std::string>& text);

}  // namespace vorn
