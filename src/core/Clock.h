#pragma once
#include <QDateTime>
#include <QTimeZone>
#include <cstdint>
#include <memory>

namespace vorn {

// Everything that reads the time asks this clock, so tests can stand still, jump midnight or change zone.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() const = 0;
    virtual QTimeZone timeZone() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), timeZone()); }

    // The clock the program uses; tests may install their own.
    static Clock& instance();
    static void install(std::shared_ptr<Clock> clock);  // nullptr restores the system clock
};

class SystemClock : public Clock {
public:
    int64_t nowMs() const override;
    QTimeZone timeZone() const override;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t ms = 0, QTimeZone zone = QTimeZone::systemTimeZone()) : ms_(ms), zone_(zone) {}
    int64_t nowMs() const override { return ms_; }
    QTimeZone timeZone() const override { return zone_; }
    void set(int64_t ms) { ms_ = ms; }
    void advance(int64_t ms) { ms_ += ms; }
    void setZone(QTimeZone z) { zone_ = z; }

private:
    int64_t ms_;
    QTimeZone zone_;
};

}  // namespace vorn
