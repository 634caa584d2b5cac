/*
 * Builds the reusable buttons, keypad, stepper, text box and two-view switch of the order screens.
 * The widgets turn clicks into signals or callbacks that carry their own text or value, and leave
 * the meaning to the listener: a key's click becomes pressedKey, which KeyPad passes on as
 * keyPressed. CountStepper is the one that also keeps a number, and it separates changes made by
 * the user, which it announces, from those set by its owner, which it does not.
 */
#include "shared/ui/Keypads.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <algorithm>

#include "core/Log.h"
#include "shared/ui/OrderIcons.h"
#include "shared/ui/OrderTheme.h"

namespace vorn::ui {

NumberKey::NumberKey(const QString& text, const QColor& background, QWidget* parent) : QPushButton(text, parent) {
    setObjectName(QStringLiteral("numberKey"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(44, 44);
    // The text colour follows the face's lightness. #424242 has lightness 66, below 128, so its
    // text is #fafafa, and darker(120) divides its value by 1.2, from 66 to 55, for the pressed
    // face. #E8E8EA has lightness 233 and gets dark text.
    setStyleSheet(QStringLiteral("QPushButton#numberKey { background: %1; border: none; border-radius: 0; font-size: 24px; "
                                 "min-height: 44px; padding: 0; color: %2; }"
                                 "QPushButton#numberKey:pressed { background: %3; }")
                      .arg(background.name(QColor::HexArgb),
                           background.lightness() < 128 ? QStringLiteral("#fafafa") : QStringLiteral("#1d1d1f"),
                           background.darker(120).name(QColor::HexArgb)));
    // The text is read at the click, so a key whose text was changed later reports the new one.
    connect(this, &QPushButton::clicked, this, [this]() { Q_EMIT pressedKey(this->text()); });
}

void NumberKey::focusInEvent(QFocusEvent* e) {
    Log::debug(QStringLiteral("keypad"), QStringLiteral("true"));
    QPushButton::focusInEvent(e);
}

void NumberKey::focusOutEvent(QFocusEvent* e) {
    Log::debug(QStringLiteral("keypad"), QStringLiteral("false"));
    QPushButton::focusOutEvent(e);
}

void NumberKey::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    // 24 px, shrunk until the text fits the key.
    QFont f = font();
    int px = 24;
    f.setPixelSize(px);
    while (px > 10 && QFontMetrics(f).horizontalAdvance(text()) > width() - 8) f.setPixelSize(--px);
    setFont(f);
}

const QStringList& KeyPad::keys() {
    // The order of this list is the layout: the constructor places entry i at row i / 3, column i
    // % 3, so "Clear" at index 13 lands in row 4, column 1. Adding or moving an entry shifts the
    // keys after it.
    static const QStringList k = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "00", "0", ".", "<", "Clear", "Save"};
    return k;
}

KeyPad::KeyPad(bool dark, QWidget* parent) : QWidget(parent) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(10);
    const QColor neutral = dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE8, 0xE8, 0xEA);
    for (int i = 0; i < keys().size(); ++i) {
        const QString& k = keys()[i];
        QColor bg = neutral;
        // Only the dark pad colours these two keys; on a light pad they look like the digits.
        if (dark && k == QLatin1String("Clear")) bg = OrderTheme::red();
        if (dark && k == QLatin1String("Save")) bg = OrderTheme::green();
        auto* key = new NumberKey(k, bg, this);
        connect(key, &NumberKey::pressedKey, this, &KeyPad::keyPressed);
        g->addWidget(key, i / 3, i % 3);
        keys_ << key;
    }
}

// Finds a key by its exact text, case included, and returns null for a text that is not on the
// pad, so the caller must check.
NumberKey* KeyPad::key(const QString& text) const {
    for (NumberKey* k : keys_)
        if (k->text() == text) return k;
    return nullptr;
}

// The radius of 28 is half the minimum height of 56, which makes the ends round; change them
// together. White text is used up to a lightness of 139 here, while NumberKey switches at 128, so
// a face of 133 gets white text on this button and dark text on a key.
BlockButtonWidget::BlockButtonWidget(const QColor& background, const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setObjectName(QStringLiteral("blockButton"));
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(
        QStringLiteral("QPushButton#blockButton { background: %1; border: none; border-radius: 28px; min-height: 56px; "
                       "font-size: 20px; font-weight: 700; color: %2; }")
            .arg(background.name(QColor::HexArgb), background.lightness() < 140 ? QStringLiteral("white") : QStringLiteral("#1d1d1f")));
}

AskPriceButton::AskPriceButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setMinimumSize(10, 60);
    setMaximumHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setContentsMargins(2, 2, 2, 2);
    connect(this, &QPushButton::clicked, this, [this]() { Q_EMIT pressedText(this->text()); });
}

ButtonText::ButtonText(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont f = font();
    f.setPixelSize(20);
    f.setBold(true);
    setFont(f);
    setContentsMargins(8, 8, 8, 8);
    setAlignment(Qt::AlignCenter);
}

MenuButton::MenuButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setObjectName(QStringLiteral("menuButton"));
    setMinimumSize(50, 44);
    setStyleSheet(
        QStringLiteral("QPushButton#menuButton { background: rgba(0,0,0,0.08); border: 1px solid rgba(255,255,255,0.3); "
                       "font-weight: 400; min-height: 44px; }"));
}

CountStepper::CountStepper(int initial, StepperController* controller, QWidget* parent) : QWidget(parent) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("stepperStrip"));
    strip_->setAttribute(Qt::WA_StyledBackground);
    strip_->setStyleSheet(QStringLiteral("QWidget#stepperStrip { background: rgba(0,0,0,0.55); border-radius: 22px; }"));
    auto* row = new QHBoxLayout(strip_);
    row->setContentsMargins(2, 0, 2, 0);
    auto tool = [this](icons::Kind k, const QColor& c) {
        auto* b = new QToolButton(strip_);
        b->setIcon(icons::icon(k, c, 32));
        b->setIconSize(QSize(32, 32));
        b->setFixedSize(44, 44);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    minus_ = tool(icons::Kind::MinusCircle, OrderTheme::red());
    plus_ = tool(icons::Kind::PlusCircle, Qt::white);
    label_ = new QLabel(strip_);
    label_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 700;"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumWidth(36);
    row->addWidget(minus_);
    row->addWidget(label_);
    row->addWidget(plus_);
    outer->addWidget(strip_);
    connect(minus_, &QAbstractButton::clicked, this, [this]() { step(-1); });
    connect(plus_, &QAbstractButton::clicked, this, [this]() { step(1); });
    // A null controller is allowed. With one, notify() can raise the count from 0, where the strip
    // with the plus button is hidden.
    if (controller) {
        controller->setParent(this);  // one controller serves one stepper and goes with it
        connect(controller, &StepperController::notified, this, [this]() { step(1); });
    }
    // The outer widget keeps its height while the strip is hidden at 0, so the surrounding layout
    // does not jump when the first item is added.
    setMinimumHeight(44);
    value_ = std::clamp(initial, 0, 999);
    refresh();
}

// Does not emit changed, so an owner can call it from its own redraw without being called back.
// Values outside the range are clamped: -5 becomes 0 and 1500 becomes 999.
void CountStepper::setValue(int v) {
    value_ = std::clamp(v, 0, 999);
    refresh();
}

void CountStepper::step(int by) {
    // At either limit the step is dropped without a signal, so changed means that the value really
    // moved.
    if (by < 0 && value_ <= 0) return;
    if (by > 0 && value_ >= 999) return;
    value_ += by;
    // The label is redrawn before the signal goes out, so a listener that answers with setValue()
    // has the last word on what is shown.
    refresh();
    Q_EMIT changed(value_);
}

void CountStepper::refresh() {
    label_->setText(QString::number(value_));
    strip_->setVisible(value_ > 0);
}

TextBoxForDelivery::TextBoxForDelivery(const QString& hint, bool phoneKeyboard, const QIcon& prefix, std::function<void()> onTap,
                                       QWidget* parent)
    : QLineEdit(parent), onTap_(std::move(onTap)) {
    setPlaceholderText(hint);
    setObjectName(QStringLiteral("deliveryBox"));
    setStyleSheet(
        QStringLiteral("QLineEdit#deliveryBox { font-size: 25px; background: rgba(255,255,255,0.04); "
                       "border: 1px solid rgba(255,255,255,0.3); min-height: 56px; }"));
    // This is a hint for on-screen keyboards; it does not filter what a hardware keyboard types.
    setInputMethodHints(phoneKeyboard ? Qt::ImhDialableCharactersOnly : Qt::ImhNone);
    if (!prefix.isNull()) addAction(prefix, QLineEdit::LeadingPosition);
}

void TextBoxForDelivery::mousePressEvent(QMouseEvent* e) {
    // The base class goes first, so the cursor is already placed when the callback runs, for
    // instance to open another view.
    QLineEdit::mousePressEvent(e);
    if (onTap_) onTap_();
}

OnlineWidget::OnlineWidget(QWidget* online, QWidget* offline, QWidget* parent) : QWidget(parent) {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // setConnected() picks the views by index, so online must be added first, as 0, and offline
    // second, as 1.
    stack_->addWidget(online);
    stack_->addWidget(offline);
    // The offline view shows until the owner reports a connection.
    setConnected(false);
}

void OnlineWidget::setConnected(bool connected) {
    connected_ = connected;
    stack_->setCurrentIndex(connected ? 0 : 1);
}

}  // namespace vorn::ui
