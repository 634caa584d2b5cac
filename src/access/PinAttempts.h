#pragma once
#include <cstdint>

namespace vorn {

// Wrong staff PINs in a row on this terminal. The first five are free; from the fifth on each one makes
// the pad wait before it takes another PIN: 30 s, then 60 s, 120 s, ... doubling up to 15 minutes. A right
// PIN clears the count. Lives as long as the program (shared by every PIN page), so opening a fresh pad
// does not skip the pause.
class PinAttempts {
public:
    static constexpr int kFree = 5;
    static constexpr int64_t kFirstPauseMs = 30'000;
    static constexpr int64_t kLongestPauseMs = 15 * 60'000;

    // The pause after that many wrong PINs in a row (0 below the fifth).
    static int64_t pauseAfter(int failures);

    void failed(int64_t nowMs);
    void succeeded();
    int failures() const { return failures_; }
    // How long the pad still waits (0: it takes a PIN now).
    int64_t waitLeftMs(int64_t nowMs) const { return pausedUntilMs_ > nowMs ? pausedUntilMs_ - nowMs : 0; }

private:
    int failures_ = 0;
    int64_t pausedUntilMs_ = 0;
};

}  // namespace vorn
