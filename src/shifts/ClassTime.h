#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sales/AttendanceObject.h"

namespace vorn {

// One staff member's day on the time clock: the seconds worked, net of unpaid breaks and of the time away
// between a check-out and a further check-in, and whether they are in, out or on a break.
struct Resolved {
    int64_t totalDuration = 0;
    bool onBreak = false;
    bool paidBreak = false;
    std::string status = "Out";  // "In" or "Out"; the day's last record decides
    bool operator==(const Resolved&) const = default;
};

class ClassTime {
public:
    // The day's records of one staff member in stored order; open check-outs and breaks run to `nowMs`.
    // Times are instants (milliseconds since the epoch), so a day across midnight or a clock change counts
    // the time that really passed.
    static Resolved resolve(const std::vector<AttendanceObject>& records, int64_t nowMs);
    // "hh:mm:ss", every part at least two digits (hours may have more).
    static std::string printDuration(int64_t seconds);
};

}  // namespace vorn
