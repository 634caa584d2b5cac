/*
 * Builds the push buttons of the payment screens, each with an object name, a style sheet and size
 * limits set in its constructor. The plain keys hand their action to wire, which runs it on Qt's
 * clicked signal. PaymentNumberButton2 connects its own handlers instead, because a timer started
 * on press has to decide whether the click that follows still counts.
 */
#include "shared/ui/PaymentKeys.h"

#include <QColor>

namespace vorn::ui {

namespace {

// The button is sender and context at once, so the connection ends with it. The test matters
// because calling an empty std::function throws; a key without an action can be pressed and does
// nothing.
void wire(QPushButton* b, KeyAction action) {
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)]() {
        if (action) action();
    });
}

// Constructors below append further QPushButton rules. A later plain rule overrides the plain one
// here, while the :pressed and :disabled rules are more specific and still win.
const QString kKeyStyle = QStringLiteral(
    "QPushButton { min-height: 44px; padding: 0 4px; border-radius: 8px; border: 1px solid #d0d0d5;"
    " background: white; font-size: 22px; font-weight: 600; }"
    "QPushButton:pressed { background: #e8e8ec; }"
    "QPushButton:disabled { color: #a0a0a0; background: #f0f0f0; }");

}  // namespace

PaymentTypeButton::PaymentTypeButton(const QString& text, KeyAction action, QWidget* parent) : QPushButton(text, parent) {
    setObjectName(QStringLiteral("paymentType"));
    // The style sheet repeats this height as min-height and max-height, so a new height has to be
    // set in both places.
    setFixedHeight(60);
    setMaximumWidth(146);
    setMinimumWidth(88);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(
        QStringLiteral("QPushButton { min-height: 60px; max-height: 60px; padding: 0 6px; border-radius: 10px;"
                       " border: 1px solid #c7c7cc; background: #febf01; font-size: 19px; font-weight: 700; }"
                       "QPushButton:pressed { background: #ff8100; }"
                       "QPushButton:disabled { background: #eeeeee; color: #a0a0a0; }"));
    wire(this, std::move(action));
}

PaymentTypeButton2::PaymentTypeButton2(const QString& text, KeyAction action, QWidget* parent) : QPushButton(text, parent) {
    setObjectName(QStringLiteral("paymentType2"));
    setFixedHeight(55);
    setMaximumWidth(105);
    setMinimumWidth(60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(
        QStringLiteral("QPushButton { min-height: 55px; max-height: 55px; padding: 0 4px; border-radius: 10px;"
                       " border: 1px solid #c7c7cc; background: white; font-size: 18px; font-weight: 600; }"
                       "QPushButton:pressed { background: #e8e8ec; }"
                       "QPushButton:disabled { background: #eeeeee; color: #a0a0a0; }"));
    wire(this, std::move(action));
}

PaymentNumberButton2::PaymentNumberButton2(const QString& text, KeyAction action, KeyAction longPress, QWidget* parent)
    : QPushButton(text, parent), longPress_(std::move(longPress)) {
    setObjectName(QStringLiteral("amountKey"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(44, 44);
    setStyleSheet(kKeyStyle + QStringLiteral("QPushButton { background: #fff4cc; font-size: 18px; }"));
    setFocusPolicy(Qt::NoFocus);
    timer_.setSingleShot(true);
    timer_.setInterval(kLongPressMs);
    connect(&timer_, &QTimer::timeout, this, [this]() {
        long_ = true;
        if (longPress_) longPress_();
    });
    // Qt emits pressed, then released, then clicked. long_ is cleared here and not on release,
    // where clicked would no longer see that the timer had fired.
    connect(this, &QPushButton::pressed, this, [this]() {
        long_ = false;
        timer_.start();
    });
    connect(this, &QPushButton::released, this, [this]() { timer_.stop(); });
    // A tap of 200 ms stops the timer in time and runs the action; a hold past 600 ms finds long_
    // set and is dropped.
    connect(this, &QPushButton::clicked, this, [this, action = std::move(action)]() {
        if (long_) return;
        if (action) action();
    });
}

void PaymentNumberButton2::longPress() {
    if (longPress_) longPress_();
}

PaymentNumberButton3::PaymentNumberButton3(const QString& text, KeyAction action, QWidget* parent) : QPushButton(text, parent) {
    setObjectName(QStringLiteral("digitKey"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(44, 44);
    setStyleSheet(kKeyStyle);
    wire(this, std::move(action));
}

PaymentOtherButton::PaymentOtherButton(const QString& text, KeyAction action, unsigned colour, QWidget* parent)
    : QPushButton(text, parent) {
    setObjectName(QStringLiteral("otherKey"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(44, 44);
    // The colour is read as 0xAARRGGBB and name() drops the alpha: kRed, 0xFFE53935, becomes
    // "#e53935" with white text and no border. The comparison below covers all 32 bits, so a near
    // match to kLightKey gets white text too.
    const QColor c = QColor::fromRgba(colour);
    const bool light = colour == kLightKey;
    setStyleSheet(kKeyStyle + QStringLiteral("QPushButton { background: %1; color: %2; border: %3; }")
                                  .arg(c.name(), light ? QStringLiteral("black") : QStringLiteral("white"),
                                       light ? QStringLiteral("1px solid #b0b0b5") : QStringLiteral("none")));
    wire(this, std::move(action));
}

}  // namespace vorn::ui
