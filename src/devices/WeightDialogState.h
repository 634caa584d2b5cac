#pragma once
// The weight dialog without its window: the serial ports, the figure (the shared weight value), one
// reading at a time, "Tare" and its long press through the scale's channel, and "OK".
//
//   WeightDialogState s(ports, channel, weight);
//   s.loadPorts();                  // after the first frame
//   s.tapPort("/dev/ttyUSB0");      // the figure follows when the scale answers
//   nav.pop(s.result());            // "OK"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "devices/DigitalScale.h"
#include "platform/ScaleChannel.h"

namespace vorn {

class SerialPorts;

class WeightDialogState : public QObject {
    Q_OBJECT
public:
    WeightDialogState(SerialPorts& ports, ScaleChannel& channel, WeightValue& weight, QObject* parent = nullptr);

    void loadPorts();
    const QStringList& ports() const { return ports_; }
    // The weight with exactly three decimals.
    QString figure() const;
    static QString figureOf(double kg);
    bool reading() const { return scale_ != nullptr; }
    // What the last reading or channel call had to say; empty after a good reading.
    const QString& message() const { return message_; }

    // Starts one reading of the port; false (and nothing happens) while a reading runs.
    bool tapPort(const QString& name);
    // "Tare" and its long press; the message says when the channel is unavailable.
    void tare() { call("TARE"); }
    void resetScale() { call("RESET_SCALE"); }
    // "OK": the figure's value.
    double result() const { return weight_.value(); }

    void setReadingTimeoutMs(int ms) { timeoutMs_ = ms; }

    static QString messageFor(const DigitalScale::Reading& r);

Q_SIGNALS:
    void changed();

private:
    void call(const char* method);
    void readingDone(const DigitalScale::Reading& r);

    SerialPorts& portList_;
    ScaleChannel& channel_;
    WeightValue& weight_;
    QStringList ports_;
    QPointer<DigitalScale> scale_;
    QString message_;
    int timeoutMs_ = DigitalScale::kTimeoutMs;
};

}  // namespace vorn
