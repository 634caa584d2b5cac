/*
 * Counts wrong PINs in a row and turns the count into the time until which the pad waits.
 */
#include "access/PinAttempts.h"

#include <algorithm>

namespace vorn {

int64_t PinAttempts::pauseAfter(int failures) {
    if (failures < kFree) return 0;
    int64_t pause = kFirstPauseMs;
    for (int i = kFree; i < failures && pause < kLongestPauseMs; ++i) pause *= 2;
    // The tenth failure doubles to 960,000 ms and is cut to 900,000.
    return std::min(pause, kLongestPauseMs);
}

void PinAttempts::failed(int64_t nowMs) {
    ++failures_;
    const int64_t pause = pauseAfter(failures_);
    if (pause > 0) pausedUntilMs_ = nowMs + pause;
}

void PinAttempts::succeeded() {
    failures_ = 0;
    pausedUntilMs_ = 0;
}

}  // namespace vorn
