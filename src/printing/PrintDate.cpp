/*
 * Turns a moment in epoch milliseconds into text by walking a letter pattern from left to right. A
 * run of one repeated letter becomes one field, its length setting the padding or the form, while
 * quoted text and other characters are copied. Month and weekday names come from fixed English
 * tables, whatever the system's locale.
 */
#include "printing/PrintDate.h"

#include <QDateTime>
#include <array>

namespace vorn {

namespace {

// The width is a minimum, so nothing is cut: 7 at width 2 gives "07", 2024 at width 1 stays
// "2024".
std::string padded(int v, size_t width) {
    std::string s = std::to_string(v);
    while (s.size() < width) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

std::string PrintDate::format(int64_t epochMs, const QTimeZone& zone, const std::string& pattern) {
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static constexpr std::array<const char*, 7> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(epochMs, zone);
    const QDate d = dt.date();
    const QTime t = dt.time();
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            size_t end = pattern.find('\'', i + 1);
            // An unclosed quote keeps the rest of the pattern as text; two quotes side by side
            // print one quote character.
            if (end == std::string::npos) end = pattern.size();
            out += end == i + 1 ? std::string("'") : pattern.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        switch (c) {
            case 'y':
                out += n == 2 ? padded(d.year() % 100, 2) : padded(d.year(), n);
                break;
            case 'M':
                if (n >= 3) out += kMonths[static_cast<size_t>(d.month() - 1)];
                else out += padded(d.month(), n);
                break;
            case 'd':
                out += padded(d.day(), n);
                break;
            case 'H':
                out += padded(t.hour(), n);
                break;
            case 'h': {
                // Hours 0 and 12 both become 12, and 13 becomes 1.
                const int h = t.hour() % 12;
                out += padded(h == 0 ? 12 : h, n);
                break;
            }
            case 'm':
                out += padded(t.minute(), n);
                break;
            case 's':
                out += padded(t.second(), n);
                break;
            case 'a':
                // The run's length is ignored, so "a" and "aa" print the same.
                out += t.hour() < 12 ? "AM" : "PM";
                break;
            case 'E':
                out += kDays[static_cast<size_t>(d.dayOfWeek() - 1)];
                break;
            default:
                out.append(n, c);
                break;
        }
        i += n;
    }
    return out;
}

}  // namespace vorn
