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
    // How the pause is waited for; tests pass their own so they can step through it. Empty: a real timer.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    explicit SequentialQueue(std::chrono::milliseconds pause, Sleep sleep = {})
        : pause_(pause), sleep_(std::move(sleep)), alive_(std::make_shared<bool>(true)) {}
    ~SequentialQueue() { *alive_ = false; }
    SequentialQueue(const SequentialQueue&) = delete;
    SequentialQueue& operator=(const SequentialQueue&) = delete;

    void enqueue(Job job);
    size_t pending() const { return jobs_.size(); }
    bool running() const { return running_; }
    std::chrono::milliseconds pause() const { return pause_; }
    // Jobs running or waiting (a job counts until it has ended; the pause after it does not).
    size_t count() const { return jobs_.size() + (inJob_ ? 1 : 0); }
    // Told the count after every change.
    void setCountListener(std::function<void(size_t)> listener) { countListener_ = std::move(listener); }

private:
    QCoro::Task<void> drain();
    void countChanged() const {
        if (countListener_) countListener_(count());
    }
    std::chrono::milliseconds pause_;
    Sleep sleep_;
    std::function<void(size_t)> countListener_;
    bool inJob_ = false;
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
