#pragma once
#include <QCoroTask>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include "core/Completion.h"

namespace vorn {

// A lock whose tasks run one at a time, in the order they were handed over, each once every earlier one
// has ended; none is dropped. Not re-entrant: a task that hands itself another task waits for ever.
class QueueLock {
public:
    QueueLock() : s_(std::make_shared<State>()) {}
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

    // Waits for the tasks handed over before, then runs this one.
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> task);
    bool busy() const { return s_->busy; }
    // Tasks handed over and not yet started.
    size_t waiting() const { return s_->waiters.size(); }

private:
    struct State {
        bool busy = false;
        std::deque<Completion<bool>> waiters;
    };
    // Shared with the tasks in flight, so a lock that goes while one waits leaves nothing dangling.
    std::shared_ptr<State> s_;
};

}  // namespace vorn
