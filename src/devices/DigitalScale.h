#pragma once
// One reading of a weighing scale on a serial port: open, configure for the model, send the model's
// request, collect the reply until exactly five cleaned characters stand, convert them to kilograms and
// round them (RoundAbnt). The reading owns its port and closes it when it ends; a second reading of a
// port whose reading still runs is refused instead of taking the port over.
//
//   auto* scale = new DigitalScale("/dev/ttyUSB0", parent);
//   connect(scale, &DigitalScale::finished, [](DigitalScale::Reading r) { ... r.kg ... });
//   scale->start();
//
// The port is polled from the UI loop (bytes waiting, then a non-blocking read), so nothing blocks there.
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

namespace vorn {

class SerialLine;

class DigitalScale : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Weight,      // a complete reading: kg holds it
        TimedOut,    // no complete reading in time (kg 0.0)
        OpenFailed,  // the port is missing or held by another program (kg -99.99)
        Busy,        // a reading of this port is still running (kg -99.99)
        Failed,      // configuring, writing or reading the port failed (kg -99.99)
    };
    struct Reading {
        Outcome outcome = Outcome::Failed;
        double kg = kFailure;
        QString port;
        bool ok() const { return outcome == Outcome::Weight; }
    };
    static constexpr double kTimeout = 0.0;
    static constexpr double kFailure = -99.99;
    static constexpr int kTimeoutMs = 3000;

    // One entry of the model table: what is sent and how the reply is read.
    struct Model {
        int stopBits = 1;
        QByteArray request;
        bool urano = false;  // the cleaning and the divisor of the "urano pop light"
        int divisor = 1;
    };
    // Compared in lower case; an unknown name gets the generic request and the digit cleaning.
    static Model model(const QString& name);
    // The buffer after the model's cleaning.
    static QString clean(const Model& m, const QString& buffer);
    // The rounded weight of five cleaned characters; none when they are no number.
    static std::optional<double> weightOf(const Model& m, const QString& fiveChars);

    explicit DigitalScale(QString portName, QObject* parent = nullptr, QString model = QStringLiteral("toledo prix 3"));
    ~DigitalScale() override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Starts the reading; `finished` follows exactly once, never from inside this call.
    void start();
    bool running() const { return running_; }
    // Ends a running reading at once as failed (`finished` follows from inside this call), freeing the port.
    void cancel() {
        if (running_) finish(Outcome::Failed, kFailure);
    }
    const QString& portName() const { return port_; }

Q_SIGNALS:
    void finished(vorn::DigitalScale::Reading reading);

private:
    void poll();
    void finish(Outcome outcome, double kg);

    QString port_;
    Model model_;
    std::unique_ptr<SerialLine> line_;
    QTimer poll_, deadline_;
    QString buffer_;
    int timeoutMs_ = kTimeoutMs;
    bool running_ = false, done_ = false, holdsPort_ = false;
};

}  // namespace vorn
