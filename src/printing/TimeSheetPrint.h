#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "venue/PrinterObject.h"

namespace vorn {

class Clock;
class Pref;

// The staff time sheet: how long each staff member has worked today, one row each in the given order.
class TimeSheetPrint {
public:
    // Staff name and the seconds worked today (none counts as 0).
    using Entries = std::vector<std::pair<std::string, std::optional<int64_t>>>;

    // The job on 80 mm paper, in the printer's `font` size; rules follow "HR_LENGTH".
    static QByteArray getTimePrint(const Pref& pref, const Clock& clock, const PrinterObject& printer, const Entries& entries);
    // "mm:ss" under an hour, else "hh:mm:ss"; each part at least two digits (100 hours keep all three).
    static std::string printDuration(int64_t seconds);
};

}  // namespace vorn
