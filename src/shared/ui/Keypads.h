#pragma once
// The small reusable views of the order and payment screens and their dialogs: the numeric keypad and
// its keys, the wide and the price buttons, the seat dialog's key face, the menu button, the quantity
// stepper, the labelled text box and the connectivity switch. None of them stores anything; each hands
// its input to the screen that uses it.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

class QStackedLayout;

namespace vorn::ui {

// One key: its text on a square-cornered button that fills its cell.
class NumberKey : public QPushButton {
    Q_OBJECT
public:
    NumberKey(const QString& text, const QColor& background, QWidget* parent = nullptr);

Q_SIGNALS:
    void pressedKey(const QString& text);

protected:
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void resizeEvent(QResizeEvent*) override;
};

// Five rows of three keys, 10 apart: 1 2 3 / 4 5 6 / 7 8 9 / 00 0 . / < Clear Save. Every key reports its
// text; what "<", "Clear" and "Save" mean is the caller's.
class KeyPad : public QWidget {
    Q_OBJECT
public:
    explicit KeyPad(bool dark = false, QWidget* parent = nullptr);
    NumberKey* key(const QString& text) const;
    static const QStringList& keys();

Q_SIGNALS:
    void keyPressed(const QString& text);

private:
    QList<NumberKey*> keys_;
};

// A wide, stadium-shaped button.
class BlockButtonWidget : public QPushButton {
    Q_OBJECT
public:
    BlockButtonWidget(const QColor& background, const QString& text, QWidget* parent = nullptr);
};

// A key of the price dialogs: 60 to 120 high, reporting its own text.
class AskPriceButton : public QPushButton {
    Q_OBJECT
public:
    explicit AskPriceButton(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void pressedText(const QString& text);
};

// The face of the seat dialog's number keys: bold at 20 with 8 around.
class ButtonText : public QLabel {
    Q_OBJECT
public:
    explicit ButtonText(const QString& text, QWidget* parent = nullptr);
};

// The payment screen's action buttons: normal weight on a faint dark face with a faint light outline.
class MenuButton : public QPushButton {
    Q_OBJECT
public:
    explicit MenuButton(const QString& text, QWidget* parent = nullptr);
};

// Tells one stepper to add one (the combo dialog's product taps).
class StepperController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notify() { Q_EMIT notified(); }

Q_SIGNALS:
    void notified();
};

// Minus, the value and plus on a half-transparent dark strip; nothing shows while the value is 0. The
// value stays within 0 to 999. The stepper owns its controller.
class CountStepper : public QWidget {
    Q_OBJECT
public:
    CountStepper(int initial, StepperController* controller, QWidget* parent = nullptr);
    int value() const { return value_; }
    void setValue(int v);  // from the owner, at each redraw
    QAbstractButton* minusButton() const { return minus_; }
    QAbstractButton* plusButton() const { return plus_; }

Q_SIGNALS:
    void changed(int value);

private:
    void step(int by);
    void refresh();
    int value_ = 0;
    QAbstractButton* minus_;
    QAbstractButton* plus_;
    QLabel* label_;
    QWidget* strip_;
};

// A labelled one-line field of the customer form (large type, faint fill and outline).
class TextBoxForDelivery : public QLineEdit {
    Q_OBJECT
public:
    TextBoxForDelivery(const QString& hint, bool phoneKeyboard, const QIcon& prefix = {}, std::function<void()> onTap = {},
                       QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent*) override;

private:
    std::function<void()> onTap_;
};

// Shows its first view while connected, its second otherwise.
class OnlineWidget : public QWidget {
    Q_OBJECT
public:
    OnlineWidget(QWidget* online, QWidget* offline, QWidget* parent = nullptr);
    void setConnected(bool connected);
    bool connected() const { return connected_; }

private:
    QStackedLayout* stack_;
    bool connected_ = false;
};

}  // namespace vorn::ui
