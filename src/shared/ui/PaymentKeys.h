#pragma once
// The small key views of the payment screens. Each shows its text and runs its action when pressed.
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace vorn::ui {

using KeyAction = std::function<void()>;

// The "CASH", "EFTPOS" and "OTHERS" tender keys: 60 high, at most 146 wide.
class PaymentTypeButton : public QPushButton {
    Q_OBJECT
public:
    PaymentTypeButton(const QString& text, KeyAction action, QWidget* parent = nullptr);
};

// The quick-cash keys: 55 high, at most 105 wide.
class PaymentTypeButton2 : public QPushButton {
    Q_OBJECT
public:
    PaymentTypeButton2(const QString& text, KeyAction action, QWidget* parent = nullptr);
};

// A quick-amount key of a keypad card; a long press runs the long-press action when there is one and
// nothing otherwise (the press then does not count as a tap either).
class PaymentNumberButton2 : public QPushButton {
    Q_OBJECT
public:
    PaymentNumberButton2(const QString& text, KeyAction action, KeyAction longPress = {}, QWidget* parent = nullptr);
    static constexpr int kLongPressMs = 600;
    // Runs what a long press runs (tests).
    void longPress();

private:
    KeyAction longPress_;
    QTimer timer_;
    bool long_ = false;
};

// A digit key "1" to "9", "00", "0" or ".".
class PaymentNumberButton3 : public QPushButton {
    Q_OBJECT
public:
    PaymentNumberButton3(const QString& text, KeyAction action, QWidget* parent = nullptr);
};

// "⌫", "clear" and "Ok": filled with the given colour; the light key colour gets a frame and black text.
class PaymentOtherButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr unsigned kLightKey = 0xFFF5F5F6;
    static constexpr unsigned kRed = 0xFFE53935;
    static constexpr unsigned kGreen = 0xFF43A047;
    PaymentOtherButton(const QString& text, KeyAction action, unsigned colour, QWidget* parent = nullptr);
};

}  // namespace vorn::ui
