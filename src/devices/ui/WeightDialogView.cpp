/*
 * Lays out the weight dialog and passes its taps to state_, which holds the figure, the message
 * and the port list. The way back is the changed signal: redraw() copies what state_ holds into
 * the labels and port buttons. The first redraw() runs before the ports are loaded, and "OK"
 * closes the loop by answering the dialog with the state's result.
 */
#include "devices/ui/WeightDialogView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "devices/SerialPorts.h"

namespace vorn::ui {

WeightDialogView::WeightDialogView(Navigator& nav, const RouteEntry& entry, QWidget* window, SerialPorts& ports, ScaleChannel& channel,
                                   WeightValue& weight)
    : DialogCard(nav, entry, window), state_(ports, channel, weight, this) {
    // At most 360 px wide, and 24 px less than a narrow window: 800 gives 360, 300 gives 276.
    card()->setFixedWidth(std::min(360, window->width() - 24));
    card()->setStyleSheet(
        QStringLiteral("QFrame { background: rgba(0,0,0,138); border-radius: 8px; } QLabel { color: white; background: transparent; }"
                       "QPushButton { min-height: 44px; font-size: 16px; color: white; background: transparent;"
                       " border: 1px solid #bbbbbb; border-radius: 8px; padding: 0 12px; }"));
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* tare = new QPushButton(QStringLiteral("Tare"));
    tare->setObjectName(QStringLiteral("tare"));
    tare->setToolTip(QStringLiteral("Tap: tare. Hold: reset the scale."));
    // A hold of 600 ms is the long press: "RESET_SCALE" instead of "TARE".
    auto* hold = new QTimer(tare);
    hold->setSingleShot(true);
    hold->setInterval(600);
    connect(tare, &QPushButton::pressed, hold, qOverload<>(&QTimer::start));
    // Fires while the button is still down, so the reset happens at 600 ms and not on release.
    connect(hold, &QTimer::timeout, this, [this]() { state_.resetScale(); });
    // A running timer means a short tap. Released after 200 ms, it is stopped and the scale is
    // tared; without the stop, the reset would follow 400 ms later.
    connect(tare, &QPushButton::released, this, [this, hold]() {
        if (!hold->isActive()) return;  // the long press already acted
        hold->stop();
        state_.tare();
    });
    top->addWidget(tare);
    body()->addLayout(top);
    auto* label = new QLabel(QStringLiteral("Weight"));
    label->setStyleSheet(QStringLiteral("font-size: 18px;"));
    body()->addWidget(label);
    figure_ = new QLabel;
    figure_->setObjectName(QStringLiteral("figure"));
    figure_->setStyleSheet(QStringLiteral("font-size: 40px; font-weight: 700;"));
    body()->addWidget(figure_);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #ffcc80; font-size: 15px;"));
    body()->addWidget(message_);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    connect(ok, &QPushButton::clicked, this, [this]() { answer(Json(state_.result())); });
    okRow->addWidget(ok);
    body()->addLayout(okRow);
    portRows_ = new QVBoxLayout;
    body()->addLayout(portRows_);
    connect(&state_, &WeightDialogState::changed, this, &WeightDialogView::redraw);
    redraw();
    // The ports are read once the dialog has been drawn.
    QTimer::singleShot(0, this, [this]() { state_.loadPorts(); });
}

void WeightDialogView::redraw() {
    figure_->setText(state_.figure());
    message_->setText(state_.message());
    message_->setVisible(!state_.message().isEmpty());
    // The port buttons are rebuilt only when the list differs. A new figure or message thus leaves
    // them in place, even when it arrives from inside a button's own click.
    if (shownPorts_ == state_.ports()) return;
    shownPorts_ = state_.ports();
    // takeAt() hands over the layout item, which does not own its widget, so both are deleted. It
    // returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* it = portRows_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    for (const QString& name : shownPorts_) {
        auto* b = new QPushButton(name);
        b->setObjectName(QStringLiteral("port"));
        // The name is captured by copy, because the loop variable refers into shownPorts_, which a
        // later redraw replaces.
        connect(b, &QPushButton::clicked, this, [this, name]() { state_.tapPort(name); });
        portRows_->addWidget(b);
    }
}

}  // namespace vorn::ui
