/*
 * Takes one weight from a serial scale without blocking the event loop. Starting claims and opens
 * the port and sends the model's request; a timer then polls for bytes, which are cleaned and
 * gathered until five characters make a weight. Success, failure and timeout all end in finish,
 * which frees the port before it emits the result. The set of claimed ports is shared by all
 * readings and has no lock, so they belong on one thread.
 */
#include "devices/DigitalScale.h"

#include <QLocale>
#include <QSet>
#include <QStringDecoder>

#include "devices/RoundAbnt.h"
#include "devices/SerialLine.h"

namespace vorn {
namespace {

constexpr int kBaud = 9600;
constexpr int kPollMs = 10;

// The ports whose reading is running, so a second reading never steals one.
QSet<QString>& busyPorts() {
    static QSet<QString> ports;
    return ports;
}

}  // namespace

DigitalScale::Model DigitalScale::model(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("toledo prix 3")) return {1, QByteArray("\x05\x0d", 2), false, 1000};
    if (n == QLatin1String("urano pop light")) return {2, QByteArray("\x05\x0a\x0d", 3), true, 1};
    return {1, QByteArray("\x05\x0a\x0d", 3), false, 1};
}

QString DigitalScale::clean(const Model& m, const QString& buffer) {
    if (m.urano) {
        QString s = buffer;
        s.remove(QStringLiteral("N0"));
        s.remove(QStringLiteral("kg"));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        return s.trimmed();
    }
    QString s;
    s.reserve(buffer.size());
    for (QChar c : buffer)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) s.append(c);
    return s;
}

std::optional<double> DigitalScale::weightOf(const Model& m, const QString& fiveChars) {
    bool ok = false;
    const double raw = fiveChars.toDouble(&ok);
    if (!ok) return std::nullopt;
    // With divisor 1000 "01250" gives 1.25, and with divisor 1 so does "1.250".
    const double kg = raw / m.divisor;
    return RoundAbnt::roundAbnt(QString::number(kg, 'g', QLocale::FloatingPointShortest));
}

DigitalScale::DigitalScale(QString portName, QObject* parent, QString modelName)
    : QObject(parent), port_(std::move(portName)), model_(model(modelName)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &DigitalScale::poll);
    deadline_.setSingleShot(true);
    // A coarse timer may fire 5 % early: the scale gets its whole three seconds.
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, [this]() { finish(Outcome::TimedOut, kTimeout); });
}

DigitalScale::~DigitalScale() {
    if (line_) line_->close();
    // Frees the port when the object dies in mid-reading. After finish the flag is false, so a
    // claim made since by another reading stays.
    if (holdsPort_) busyPorts().remove(port_);
}

void DigitalScale::start() {
    if (running_ || done_) return;
    running_ = true;
    // Every answer leaves through the loop, so a caller connected after start() still hears it.
    auto later = [this](Outcome o, double kg) { QTimer::singleShot(0, this, [this, o, kg]() { finish(o, kg); }); };
    // holdsPort_ is still false here, so finish leaves the other reading's claim in place.
    if (busyPorts().contains(port_)) return later(Outcome::Busy, kFailure);
    busyPorts().insert(port_);
    holdsPort_ = true;
    line_ = SerialLine::forName(port_);
    if (!line_ || !line_->open()) return later(Outcome::OpenFailed, kFailure);
    if (!line_->configure(kBaud, model_.stopBits) || !line_->write(model_.request)) return later(Outcome::Failed, kFailure);
    deadline_.start(timeoutMs_);
    poll_.start();
}

void DigitalScale::poll() {
    if (done_) return;
    const int n = line_->waiting();
    if (n < 0) return finish(Outcome::Failed, kFailure);
    if (n == 0) return;
    const QByteArray chunk = line_->read(n);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(chunk);
    if (utf8.hasError()) return;  // a broken chunk is dropped; the buffer stays as it was
    buffer_ = clean(model_, buffer_ + text);
    if (buffer_.size() != 5) return;
    const std::optional<double> kg = weightOf(model_, buffer_);
    // Five characters that are no number do not end the reading; polling goes on until the
    // deadline.
    if (kg) finish(Outcome::Weight, *kg);
}

void DigitalScale::finish(Outcome outcome, double kg) {
    if (done_) return;
    // Set first, so a timeout or queued answer arriving later does nothing.
    done_ = true;
    running_ = false;
    poll_.stop();
    deadline_.stop();
    if (line_) line_->close();
    if (holdsPort_) busyPorts().remove(port_);
    holdsPort_ = false;
    Q_EMIT finished(Reading{outcome, kg, port_});
}

}  // namespace vorn
