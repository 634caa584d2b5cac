/*
 * Keeps the single process-wide clock in a function-local static, built on first use as a system
 * clock.
 */
#include "core/Clock.h"

namespace vorn {

namespace {
std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
}  // namespace

// Don't keep this reference across install(), which may destroy the clock behind it.
Clock& Clock::instance() { return *slot(); }

void Clock::install(std::shared_ptr<Clock> clock) { slot() = clock ? std::move(clock) : std::make_shared<SystemClock>(); }

int64_t SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }
QTimeZone SystemClock::timeZone() const { return QTimeZone::systemTimeZone(); }

}  // namespace vorn
