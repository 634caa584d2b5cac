/*
 * Builds a keyboard of push buttons that edits the line edit handed to bind(). Character, space
 * and back keys send their clicks to type(), which changes the field through its own insert() and
 * backspace(), while the close key only emits closeRequested and leaves the hiding to the page.
 * press() looks a key up by its label and clicks it, so it takes the same path as a finger. Until
 * a field is bound, the typing keys do nothing.
 */
#include "base/ui/OnScreenKeyboard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorn::ui {

namespace {

const QString kSpace = QStringLiteral("Space");
const QString kBack = QStringLiteral("⌫");
const QString kClose = QStringLiteral("✕");

}  // namespace

OnScreenKeyboard::OnScreenKeyboard(QWidget* parent, Layout layout) : QWidget(parent) {
    setObjectName(QStringLiteral("onScreenKeyboard"));
    // A QWidget subclass without a paintEvent of its own needs this attribute, or the sheet's dark
    // rounded background is not drawn.
    setAttribute(Qt::WA_StyledBackground);
    // By type, not by name: a page that names its keyboard (the coupon dialog's) keeps this look and its
    // keys' 44 px minimum, so ten of them fit a row.
    setStyleSheet(
        QStringLiteral("vorn--ui--OnScreenKeyboard{background:#2B2B2E;border-radius:10px;}"
                       "vorn--ui--OnScreenKeyboard QPushButton{background:#4A4A4F;color:white;border:none;border-radius:6px;"
                       "font-size:20pt;min-height:44px;min-width:44px;padding:0;}"
                       "vorn--ui--OnScreenKeyboard QPushButton:pressed{background:#FF8100;}"
                       "vorn--ui--OnScreenKeyboard QPushButton#oskClose{background:#C62828;font-size:16pt;}"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* close = new QPushButton(kClose, this);
    close->setObjectName(QStringLiteral("oskClose"));
    close->setFixedSize(56, 44);
    // With NoFocus, here and on the other keys, a tap leaves the focus and the cursor in the field
    // being typed into.
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &OnScreenKeyboard::closeRequested);
    top->addWidget(close);
    col->addLayout(top);

    const QStringList rows = layout == Layout::Digits
                                 ? QStringList{QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789"), QStringLiteral("0")}
                                 : QStringList{QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL"),
                                               QStringLiteral("ZXCVBNM")};
    for (int r = 0; r < rows.size(); ++r) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        for (QChar c : rows[r]) {
            auto* b = new QPushButton(QString(c), this);
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // The character is captured by value because the loop variable is gone by the time the
            // key is clicked.
            connect(b, &QPushButton::clicked, this, [this, c]() { type(QString(c)); });
            row->addWidget(b, 1);  // every key of a row alike; the back key two of them
        }
        if (r == rows.size() - 1) {
            auto* back = new QPushButton(kBack, this);
            back->setFocusPolicy(Qt::NoFocus);
            back->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            connect(back, &QPushButton::clicked, this, [this]() { type(kBack); });
            // In the digit layout the last row is "0" and this key, so "0" gets one third of the
            // width and back two thirds.
            row->addWidget(back, 2);
        }
        col->addLayout(row, 1);
    }
    if (layout == Layout::Alphanumeric) {
        auto* space = new QPushButton(kSpace, this);
        space->setFocusPolicy(Qt::NoFocus);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Sends a real space, since type() would insert the label "Space" as text.
        connect(space, &QPushButton::clicked, this, [this]() { type(QStringLiteral(" ")); });
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(space, 4);
        row->addStretch(1);
        col->addLayout(row, 1);
    }
}

QSize OnScreenKeyboard::sizeHint() const { return {760, 350}; }

void OnScreenKeyboard::type(const QString& key) {
    // The QPointer is null before bind() and again once the field is destroyed, so a late key
    // press has no effect.
    if (!field_) return;
    if (key == kBack) {
        field_->backspace();
        return;
    }
    // Letters go in as typed on a phone: the first of the field in capitals, the rest in small letters.
    QString k = key;
    // The test looks at the whole field, not at the cursor: in an empty field "A" then "B" gives
    // "Ab", but after "7" the key "A" gives "a". Digits and space pass unchanged.
    if (k.size() == 1 && k[0].isLetter()) k = field_->text().isEmpty() ? k.toUpper() : k.toLower();
    field_->insert(k);
}

bool OnScreenKeyboard::press(const QString& label) {
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == label) {
            // Labels are compared exactly, in capitals as drawn on the keys.
            b->click();
            return true;
        }
    return false;
}

}  // namespace vorn::ui
