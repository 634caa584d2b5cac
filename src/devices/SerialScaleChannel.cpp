/*
 * Answers scale calls by taking one reading from a serial port. A call first settles the port,
 * then waits for a reader object made for that single reading, and turns the result into a figure
 * or a message. The running reader is remembered so that a restart or the destructor can cancel
 * it.
 */
#include "devices/SerialScaleChannel.h"

#include <QCoroSignal>

#include "devices/SerialPorts.h"
#include "devices/WeightDialogState.h"

namespace vorn {

SerialScaleChannel::SerialScaleChannel(SerialPorts& ports, QString model) : ports_(ports), model_(std::move(model)) {}

SerialScaleChannel::~SerialScaleChannel() {
    // Whoever waits for the reading hears that it failed, instead of waiting for good.
    if (running_) running_->cancel();
}

QCoro::Task<DigitalScale::Reading> SerialScaleChannel::read(QString port) {
    auto* scale = new DigitalScale(port, nullptr, model_);
    scale->setTimeoutMs(timeoutMs_);
    running_ = scale;
    // A later call may replace the remembered reader during the wait, so this reading keeps its
    // own pointer for the clean-up.
    QPointer<DigitalScale> guard(scale);
    scale->start();
    auto reading = co_await qCoro(scale, &DigitalScale::finished);
    // Deletion is put off because the reader's own signal may have resumed this code.
    if (guard) guard->deleteLater();
    co_return reading;
}

QCoro::Task<ScaleCall> SerialScaleChannel::invoke(std::string method) {
    if (method == "TARE") co_return ScaleCall{false, {}, kNoTare};
    const bool restart = method == "RESET_SCALE" || method == "RESTART_SCALE";
    if (!restart && method != "GET_WEIGHT") co_return ScaleCall{false, {}, "The scale has no \"" + method + "\" call."};
    QString port = port_;
    if (port.isEmpty()) {
        const QStringList all = ports_.names();
        // With two or more ports there is no telling which is the scale, so none is guessed.
        if (all.size() == 1) port = all.front();
    }
    if (port.isEmpty()) co_return ScaleCall{false, {}, kNoPort};
    // A restart frees the port from a reading that hangs, so the next one can open it.
    if (restart && running_) running_->cancel();
    DigitalScale::Reading r = co_await read(port);
    if (!r.ok()) co_return ScaleCall{false, {}, WeightDialogState::messageFor(r).toStdString()};
    // Kept only after a good reading, so a guessed port that failed is not remembered.
    port_ = port;
    const std::string figure = WeightDialogState::figureOf(r.kg).toStdString();
    if (restart) co_return ScaleCall{true, figure, "The scale on " + port.toStdString() + " answers again (" + figure + " kg)."};
    co_return ScaleCall{true, figure, {}};
}

}  // namespace vorn
