#pragma once
// The weighing scale as the screens reach it beyond the serial reader: the scale component's own channel
// (methods "TARE", "RESET_SCALE", "RESTART_SCALE", "GET_WEIGHT"), and the last weight read, which the
// weight dialog writes and the order screen's bar shows.
//
// A terminal without a scale has the unavailable channel, and the screens say so instead of failing;
// a serial scale's channel is the serial reader (devices/SerialScaleChannel).
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <string>

namespace vorn {

struct ScaleCall {
    bool available = false;
    std::string answer;   // the method's answer as text ("GET_WEIGHT": the weight)
    std::string message;  // what to tell the user when the call could not be made
};

class ScaleChannel {
public:
    virtual ~ScaleChannel() = default;
    virtual QCoro::Task<ScaleCall> invoke(std::string method) = 0;
    // The weight dialog read a weight from this serial port: the channel's readings use it from then on.
    virtual void portAnswered(const QString& port) { (void)port; }
    static constexpr const char* kUnavailable = "The scale's own channel is not available on this terminal.";
};

class UnavailableScaleChannel : public ScaleChannel {
public:
    QCoro::Task<ScaleCall> invoke(std::string method) override;
};

// The last weight read, in kilograms; 0 until a reading arrives.
class WeightValue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    double value() const { return value_; }
    void set(double kg) {
        if (kg == value_) return;
        value_ = kg;
        Q_EMIT changed(kg);
    }

Q_SIGNALS:
    void changed(double kg);

private:
    double value_ = 0.0;
};

}  // namespace vorn
