#pragma once
// The scale's channel on a terminal whose scale hangs on a serial port: "GET_WEIGHT" is one reading of that
// port; "RESET_SCALE" and "RESTART_SCALE" release any reading in progress and check that the scale answers
// again; "TARE" is a key on the scale itself, since none of the serial models takes a tare command.
//
// The port is the one the weight dialog last read a weight from; until then, the only serial port there
// is (a terminal with several is asked to pick its scale's port in the weight dialog once).
#include <QObject>
#include <QPointer>
#include <QString>

#include "devices/DigitalScale.h"
#include "platform/ScaleChannel.h"

namespace vorn {

class SerialPorts;

class SerialScaleChannel : public ScaleChannel {
public:
    explicit SerialScaleChannel(SerialPorts& ports, QString model = QStringLiteral("toledo prix 3"));
    ~SerialScaleChannel() override;

    QCoro::Task<ScaleCall> invoke(std::string method) override;
    void portAnswered(const QString& port) override { port_ = port; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    const QString& port() const { return port_; }

    static constexpr const char* kNoTare = "This scale takes no tare command over its cable: press the tare key on the scale itself.";
    static constexpr const char* kNoPort =
        "No scale port is chosen yet: open the weight dialog, tap the scale's port once, then try again.";

private:
    QCoro::Task<DigitalScale::Reading> read(QString port);

    SerialPorts& ports_;
    QString model_;
    QString port_;
    QPointer<DigitalScale> running_;
    int timeoutMs_ = DigitalScale::kTimeoutMs;
};

}  // namespace vorn
