#pragma once
#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

class QTimer;

namespace vorn {

// One-shot timers that the card-terminal runs arm and cancel. Passed in, so a test can run a two-minute
// terminal time-out in no time with a timer source whose time it moves itself.
class TimerSource {
public:
    using Handle = uint64_t;  // 0 is never a timer
    virtual ~TimerSource() = default;
    // Calls `fire` once, `delay` from now, from the event loop.
    virtual Handle start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    // Nothing happens when the timer has fired or was cancelled already.
    virtual void cancel(Handle h) = 0;
};

// Waits `delay` on the given timer source.
QCoro::Task<void> sleepFor(TimerSource& timers, std::chrono::milliseconds delay);

// The program's timers: Qt's own.
class QtTimerSource : public TimerSource {
public:
    QtTimerSource();
    ~QtTimerSource() override;
    Handle start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel(Handle h) override;

private:
    QObject owner_;
    std::map<Handle, QTimer*> timers_;
    Handle next_ = 1;
};

}  // namespace vorn
