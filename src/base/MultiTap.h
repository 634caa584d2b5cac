#pragma once
#include <cstdint>

namespace vorn {

class Clock;

// Counts quick taps program-wide (all detectors share the count and the time of the last tap): a tap within
// a second of the previous one adds to the count, a slower one starts it again at 0. A tap counts as
// qualifying once the count passes the detector's threshold.
class MultiTap {
public:
    MultiTap(int taps, const Clock& clock) : taps_(taps), clock_(clock) {}
    // Registers one tap at the clock's current time; true when it qualifies.
    bool tap();
    static void resetShared();

private:
    int taps_;
    const Clock& clock_;
};

}  // namespace vorn
