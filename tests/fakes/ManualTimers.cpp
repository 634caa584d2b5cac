/*
 * Keeps armed timers in two maps, by due time and by handle, which start, cancel and advance
 * change together.
 */
#include "fakes/ManualTimers.h"

namespace vorn::test {

TimerSource::Handle ManualTimers::start(std::chrono::milliseconds delay, std::function<void()> fire) {
    if (onStart) onStart(delay);
    const Handle h = next_++;
    const int64_t at = clock_.nowMs() + delay.count();
    due_[{at, h}] = std::move(fire);
    when_[h] = at;
    return h;
}

void ManualTimers::cancel(Handle h) {
    auto it = when_.find(h);
    if (it == when_.end()) return;
    due_.erase({it->second, h});
    when_.erase(it);
}

void ManualTimers::advance(int64_t ms) {
    const int64_t target = clock_.nowMs() + ms;
    while (!due_.empty() && due_.begin()->first.first <= target) {
        auto it = due_.begin();
        const int64_t at = it->first.first;
        // The timer leaves both maps before its callback runs, so the callback may arm or cancel
        // timers freely.
        auto fire = std::move(it->second);
        when_.erase(it->first.second);
        due_.erase(it);
        // A timer due at 100 with the clock at 150 fires without turning time back.
        if (at > clock_.nowMs()) clock_.set(at);
        fire();
    }
    clock_.set(target);
}

bool ManualTimers::fireNext() {
    if (due_.empty()) return false;
    advance(std::max<int64_t>(0, due_.begin()->first.first - clock_.nowMs()));
    return true;
}

}  // namespace vorn::test
