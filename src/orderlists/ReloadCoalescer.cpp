/*
 * Delays a reload with a single-shot timer that each notice restarts, while a second clock
 * measures from the burst's first notice.
 */
#include "orderlists/ReloadCoalescer.h"

#include <algorithm>

namespace vorn {

ReloadCoalescer::ReloadCoalescer(std::function<void()> reload, int quietMs, int maxWaitMs, QObject* parent)
    : QObject(parent), reload_(std::move(reload)), quietMs_(quietMs), maxWaitMs_(maxWaitMs) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ReloadCoalescer::fire);
}

void ReloadCoalescer::notice() {
    if (!timer_.isActive()) since_.start();
    // With the defaults, a notice 1900 ms into a burst waits 100 ms, not 250.
    const qint64 left = maxWaitMs_ - since_.elapsed();
    timer_.start(static_cast<int>(std::clamp<qint64>(left, 0, quietMs_)));
}

void ReloadCoalescer::fire() {
    ++reloads_;
    if (reload_) reload_();
}

}  // namespace vorn
