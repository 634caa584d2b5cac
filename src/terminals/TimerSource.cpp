/*
 * Runs one-shot timers on Qt's event loop, kept in a map by handle, and lets a coroutine wait for
 * one through a completion. An entry leaves the map when it fires or is cancelled, whichever comes
 * first.
 */
#include "terminals/TimerSource.h"

#include <QTimer>

#include "core/Completion.h"

namespace vorn {

QCoro::Task<void> sleepFor(TimerSource& timers, std::chrono::milliseconds delay) {
    Completion<bool> done;
    timers.start(delay, [done]() { done.complete(true); });
    bool fired = co_await done.wait();
    (void)fired;
}

QtTimerSource::QtTimerSource() = default;

QtTimerSource::~QtTimerSource() {
    for (auto& [h, t] : timers_) delete t;
}

TimerSource::Handle QtTimerSource::start(std::chrono::milliseconds delay, std::function<void()> fire) {
    const Handle h = next_++;
    auto* t = new QTimer(&owner_);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, &owner_, [this, h, fire = std::move(fire)]() {
        auto it = timers_.find(h);
        if (it == timers_.end()) return;
        // This runs inside the timer's own signal, hence deleteLater. Erasing before `fire` means
        // a cancel(h) made from within it finds nothing.
        it->second->deleteLater();
        timers_.erase(it);
        fire();
    });
    timers_[h] = t;
    t->start(delay);
    return h;
}

void QtTimerSource::cancel(Handle h) {
    auto it = timers_.find(h);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

}  // namespace vorn
