#pragma once
#include <functional>

#include "core/Result.h"

namespace vorn::rec {

// What a producer running on the worker thread of runHandingOver hands to the calling thread.
class HandOverQueue {
public:
    virtual ~HandOverQueue() = default;
    // Queues `job` for the calling thread, waiting while the queue is full (so what is read ahead stays a few
    // jobs). False once the calling thread has stopped taking jobs: the producer should end.
    virtual bool push(std::function<Status()> job) = 0;
};

// Runs `produce` on a worker thread while the calling thread runs, in order, every job it pushes: a large
// download is read on one core while the caller stores what was read before, and nothing the caller owns
// (its database, its log) is touched by the worker. `produce` must share no mutable state with the caller
// beyond what it pushes. Answers once the worker has ended: the first failed job's error (the jobs after it
// are dropped and the producer told to stop); otherwise what `produce` threw is thrown here, as is what a
// job threw (after the worker has been stopped and has ended).
Status runHandingOver(const std::function<void(HandOverQueue&)>& produce);

}  // namespace vorn::rec
