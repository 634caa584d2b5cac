#include "record/HandOver.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace vorn::rec {

namespace {

// Two lists ahead keep the store busy while the reader fills the next; more would only hold memory.
constexpr size_t kAhead = 2;

class Queue final : public HandOverQueue {
public:
    bool push(std::function<Status()> job) override {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return stopped_ || jobs_.size() < kAhead; });
        if (stopped_) return false;
        jobs_.push_back(std::move(job));
        ready_.notify_one();
        return true;
    }
    // The producer's end, however it ended.
    void close(std::exception_ptr thrown) {
        std::lock_guard lock(mutex_);
        closed_ = true;
        thrown_ = std::move(thrown);
        ready_.notify_one();
    }
    // The calling thread takes no more: a waiting producer is released and its later pushes refused.
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        jobs_.clear();
        room_.notify_all();
    }
    // The next job; none once the producer has closed and every job was taken.
    std::function<Status()> next() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !jobs_.empty(); });
        if (jobs_.empty()) return {};
        std::function<Status()> job = std::move(jobs_.front());
        jobs_.pop_front();
        room_.notify_one();
        return job;
    }
    std::exception_ptr thrown() {
        std::lock_guard lock(mutex_);
        return thrown_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<std::function<Status()>> jobs_;
    bool closed_ = false;
    bool stopped_ = false;
    std::exception_ptr thrown_;
};

}  // namespace

Status runHandingOver(const std::function<void(HandOverQueue&)>& produce) {
    Queue queue;
    std::thread worker([&] {
        std::exception_ptr thrown;
        try {
            produce(queue);
        } catch (...) {
            thrown = std::current_exception();
        }
        queue.close(std::move(thrown));
    });
    Status failed;
    std::exception_ptr jobThrew;
    try {
        while (std::function<Status()> job = queue.next()) {
            if (Status st = job(); !st) {
                failed = std::move(st);
                break;
            }
        }
    } catch (...) {
        jobThrew = std::current_exception();
    }
    queue.stop();
    worker.join();
    if (jobThrew) std::rethrow_exception(jobThrew);
    if (!failed) return failed;
    if (std::exception_ptr thrown = queue.thrown()) std::rethrow_exception(thrown);
    return {};
}

}  // namespace vorn::rec
