#pragma once
#include <QCoroTask>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace vorn {

// Runs queued jobs one after another with a fixed pause between two jobs (relays, online orders,
// socket print jobs). A job that fails is logged by itself; the queue always moves on.
class SequentialQueue {
public:
    using Job = std::function<QCoro::Task<void>()>;
    explicit SequentialQueue(std::chrono::milliseconds pause) : pause_(pause), alive_(std::make_shared<bool>(true)) {}
    ~SequentialQueue() { *alive_ = false; }
    SequentialQueue(const SequentialQueue&) = delete;
    SequentialQueue& operator=(const SequentialQueue&) = delete;

    void enqueue(Job job);
    size_t pending() const { return jobs_.size(); }
    bool running() const { return running_; }
    std::chrono::milliseconds pause() const { return pause_; }

private:
    QCoro::Task<void> drain();
    std::chrono::milliseconds pause_;
    std::deque<Job> jobs_;
    bool running_ = false;
    std::shared_ptr<bool> alive_;
};

// A lock for periodic jobs that must not overlap themselves: a second entry while one runs is skipped.
class AsyncLock {
public:
    // Runs the job unless one is already running; answers whether it ran.
    QCoro::Task<bool> runExclusive(std::function<QCoro::Task<void>()> job);
    bool locked() const { return *busy_; }

private:
    std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace vorn
