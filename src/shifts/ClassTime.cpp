/*
 * Adds up a list of attendance records into worked seconds and an in, out or break state, and
 * writes seconds as clock text. resolve goes through the records once, adding each span and taking
 * off the breaks held in it as JSON text. The current time comes in as an argument and no state is
 * kept between calls.
 */
#include "shifts/ClassTime.h"

#include <cstdio>

#include "record/JsonParse.h"

namespace vorn {

namespace {
// A missing, null or non-numeric member gives nullopt, which keeps an open break apart from a time
// of 0. A fractional number loses its fraction.
std::optional<int64_t> msMember(const Json& entry, const char* name) {
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_number()) return std::nullopt;
    return it->is_number_integer() ? it->get<int64_t>() : static_cast<int64_t>(it->get<double>());
}
}  // namespace

Resolved ClassTime::resolve(const std::vector<AttendanceObject>& records, int64_t nowMs) {
    Resolved r;
    for (const AttendanceObject& a : records) {
        r.status = a.checkOutTime ? "Out" : "In";
        const int64_t end = a.checkOutTime.value_or(nowMs);
        // The division drops part seconds for each record: in at 1000 and out at 62500 adds 61.
        r.totalDuration += (end - a.checkInTime) / 1000;
        const std::string text = a.breaks.value_or("[]");
        const Json breaks = rec::parseJsonText(text);
        if (!breaks.is_array()) continue;  // a damaged list deducts nothing rather than hiding the day
        for (const Json& b : breaks) {
            if (!b.is_object()) continue;
            const std::string type = b.value("type", "");
            const std::optional<int64_t> start = msMember(b, "breakStart");
            const std::optional<int64_t> stop = msMember(b, "breakEnd");
            if (!start) continue;
            if (type == "unpaid") {
                r.totalDuration -= (stop.value_or(nowMs) - *start) / 1000;
                if (!stop) r.onBreak = true;
            } else if (type == "multiCheckIn") {
                // Unlike an unpaid break, an open entry of this type deducts nothing until it has
                // an end.
                if (stop) r.totalDuration -= (*stop - *start) / 1000;
            } else if (type == "paid") {
                if (!stop) {
                    r.paidBreak = true;
                    r.onBreak = true;
                }
            }
        }
    }
    return r;
}

std::string ClassTime::printDuration(int64_t seconds) {
    // The sign comes off first, as / and % would otherwise make each part negative: -3725 gives
    // "-01:02:05".
    const bool negative = seconds < 0;
    const int64_t s = negative ? -seconds : seconds;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02lld:%02lld:%02lld", negative ? "-" : "", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return buf;
}

}  // namespace vorn
