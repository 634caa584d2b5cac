/*
 * Turns a millisecond count into clock text by whole seconds; the fraction is dropped, so 59999 ms
 * gives 00:59.
 */
#include "base/DurationText.h"

#include <cstdio>

namespace vorn {

std::string printDuration(int64_t milliseconds) {
    const int64_t total = milliseconds < 0 ? 0 : milliseconds / 1000;
    const int64_t hours = total / 3600;
    // For 3725 s, 62 whole minutes less the full hour leave 2: 01:02:05.
    const int64_t minutes = (total / 60) % 60;
    const int64_t seconds = total % 60;
    char buf[48];
    if (hours == 0) std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(minutes),
                      static_cast<long long>(seconds));
    return buf;
}

}  // namespace vorn
