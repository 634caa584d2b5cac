#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "core/Clock.h"
#include "terminals/TimerSource.h"

namespace vorn::test {

// Timers whose time moves only when the test says so; the clock moves with them. Firing is in due order,
// and a timer armed by a callback fires in the same advance when it falls due within it.
class ManualTimers : public TimerSource {
public:
    explicit ManualTimers(FakeClock& clock) : clock_(clock) {}
    Handle start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel(Handle h) override;

    // Moves time forward by `ms`, firing what falls due on the way.
    void advance(int64_t ms);
    // Moves time to the next armed timer and fires it; false when none is armed.
    bool fireNext();
    size_t pending() const { return due_.size(); }
    int64_t nextDue() const { return due_.empty() ? -1 : due_.begin()->first.first; }
    FakeClock& clock() { return clock_; }
    // Called with each delay as it is armed, before the timer counts as pending.
    std::function<void(std::chrono::milliseconds)> onStart;

private:
    FakeClock& clock_;
    // (due time, handle) -> callback; the handle keeps timers of one instant in the order armed.
    std::map<std::pair<int64_t, Handle>, std::function<void()>> due_;
    std::map<Handle, int64_t> when_;
    Handle next_ = 1;
};

}  // namespace vorn::test
