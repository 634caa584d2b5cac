/*
 * Keeps the state behind the weight dialog and reports each step of it through changed(). A tapped
 * port starts one DigitalScale reading. Its result becomes message_, and only a good one is
 * written to the shared WeightValue, from which figure() and result() read back. Channel calls run
 * beside this as coroutines and change nothing here but the message.
 */
#include "devices/WeightDialogState.h"

#include "core/Log.h"
#include "devices/SerialPorts.h"

namespace vorn {
namespace {

const QString kArea = QStringLiteral("scale");

// Holds the channel and a guarded state, never `this`: the dialog may close during the call.
QCoro::Task<void> callChannel(ScaleChannel* channel, QPointer<WeightDialogState> state, std::string method,
                              std::function<void(WeightDialogState*, const ScaleCall&)> done) {
    // The method name is a by-value parameter, so it lives in the coroutine's frame. A reference
    // to the caller's temporary would dangle once this suspends.
    ScaleCall r = co_await channel->invoke(method);
    if (state) done(state.data(), r);
}

}  // namespace

WeightDialogState::WeightDialogState(SerialPorts& ports, ScaleChannel& channel, WeightValue& weight, QObject* parent)
    : QObject(parent), portList_(ports), channel_(channel), weight_(weight) {
    // The weight is shared, so a value set elsewhere must reach this dialog's listeners too.
    connect(&weight_, &WeightValue::changed, this, &WeightDialogState::changed);
}

void WeightDialogState::loadPorts() {
    ports_ = portList_.names();
    Log::debug(kArea, QStringLiteral("serial ports: %1").arg(ports_.join(QStringLiteral(", "))));
    Q_EMIT changed();
}

// Fixed notation rounds and pads: 1.5 gives "1.500", 1.23456 gives "1.235".
QString WeightDialogState::figureOf(double kg) { return QString::number(kg, 'f', 3); }

QString WeightDialogState::figure() const { return figureOf(weight_.value()); }

bool WeightDialogState::tapPort(const QString& name) {
    if (scale_) return false;
    Log::debug(kArea, QStringLiteral("port %1: %2").arg(name, portList_.description(name)));
    auto* scale = new DigitalScale(name, this);
    scale->setTimeoutMs(timeoutMs_);
    connect(scale, &DigitalScale::finished, this, [this, scale](const DigitalScale::Reading& r) {
        // The scale is still emitting finished() here, so it may only be deleted later, from the
        // event loop.
        scale->deleteLater();
        // Cleared before readingDone() emits changed(), so listeners already see reading() as
        // false and may start the next one.
        scale_ = nullptr;
        readingDone(r);
    });
    // Set before start(): a finished() raised inside start() would otherwise have its cleared
    // pointer and its message overwritten.
    scale_ = scale;
    message_ = QStringLiteral("Reading %1 ...").arg(name);
    scale->start();
    Q_EMIT changed();
    return true;
}

QString WeightDialogState::messageFor(const DigitalScale::Reading& r) {
    switch (r.outcome) {
        case DigitalScale::Outcome::Weight:
            return {};
        case DigitalScale::Outcome::TimedOut:
            return QStringLiteral("The scale on %1 did not answer: check that it is on and that this is its port.").arg(r.port);
        case DigitalScale::Outcome::OpenFailed:
            return QStringLiteral("%1 could not be opened: check the cable, or close the program that holds the port.").arg(r.port);
        case DigitalScale::Outcome::Busy:
            return QStringLiteral("%1 is still being read: wait for that reading to end.").arg(r.port);
        case DigitalScale::Outcome::Failed:
            // Leaves the switch for the general text below, which also serves an outcome without a
            // case.
            break;
    }
    return QStringLiteral("Reading the scale on %1 failed: try again, or check the port.").arg(r.port);
}

void WeightDialogState::readingDone(const DigitalScale::Reading& r) {
    Log::debug(kArea, QStringLiteral("weight %1").arg(r.kg));
    message_ = messageFor(r);
    // A time-out or a failure is no weight: the figure keeps the last one.
    if (r.ok()) {
        weight_.set(r.kg);
        channel_.portAnswered(r.port);
    }
    Q_EMIT changed();
}

void WeightDialogState::call(const char* method) {
    // Dropping the task does not cancel the call: a QCoro coroutine starts at once and runs on
    // without its Task. The channel is held as a plain pointer and must outlive it.
    QCoro::Task<void> t = callChannel(&channel_, QPointer<WeightDialogState>(this), method, [](WeightDialogState* s, const ScaleCall& r) {
        s->message_ = r.available ? QString() : QString::fromStdString(r.message);
        Q_EMIT s->changed();
    });
    (void)t;
}

}  // namespace vorn
