#pragma once
#include <QTimeZone>
#include <cstdint>
#include <string>

namespace vorn {

// Dates on tickets, written with the letter patterns the ticket layouts name ("dd MMM, yyyy hh:mm a",
// "hh:mm aa", "dd-MM-yyyy", "dd@hh:mm"): y year, M month (MMM its English abbreviation), d day, H hour 0-23,
// h hour 1-12, m minute, s second, a AM/PM, E the weekday's English abbreviation; a text in single quotes is kept, any other character too.
class PrintDate {
public:
    static std::string format(int64_t epochMs, const QTimeZone& zone, const std::string& pattern);
};

}  // namespace vorn
