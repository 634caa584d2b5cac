#include "core/SequentialQueue.h"

#include <QCoroTimer>
#include <exception>

#include "core/Log.h"

namespace vorn {

void SequentialQueue::enqueue(Job job) {
    jobs_.push_back(std::move(job));
    countChanged();
    if (!running_) drain();  // detached: the coroutine runs to its end on its own
}

QCoro::Task<void> SequentialQueue::drain() {
    running_ = true;
    auto alive = alive_;
    while (*alive && !jobs_.empty()) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        inJob_ = true;
        try {
            co_await job();
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("queue"), QStringLiteral("job failed: %1").arg(QString::fromUtf8(e.what())));
        }
        if (!*alive) co_return;
        inJob_ = false;
        countChanged();
        // The pause follows every job, so a job queued just after the last one still waits its turn.
        if (sleep_) {
            Sleep sleep = sleep_;
            co_await sleep(pause_);
        } else {
            co_await QCoro::sleepFor(pause_);
        }
        if (!*alive) co_return;
    }
    running_ = false;
}

QCoro::Task<bool> AsyncLock::runExclusive(std::function<QCoro::Task<void>()> job) {
    auto busy = busy_;
    if (*busy) co_return false;
    *busy = true;
    try {
        co_await job();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("lock"), QStringLiteral("job failed: %1").arg(QString::fromUtf8(e.what())));
    }
    *busy = false;
    co_return true;
}

}  // namespace vorn
