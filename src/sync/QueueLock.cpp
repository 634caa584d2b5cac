#include "sync/QueueLock.h"

namespace vorn {

QCoro::Task<void> QueueLock::run(std::function<QCoro::Task<void>()> task) {
    std::shared_ptr<State> s = s_;
    if (s->busy) {
        Completion<bool> turn;
        s->waiters.push_back(turn);
        co_await turn.wait();  // the lock is handed over still held: nobody slips in between
    }
    s->busy = true;
    try {
        co_await task();
    } catch (...) {
        // A task that throws must not keep every later one waiting.
    }
    if (s->waiters.empty()) {
        s->busy = false;
    } else {
        Completion<bool> next = s->waiters.front();
        s->waiters.pop_front();
        next.complete(true);
    }
}

}  // namespace vorn
