/*
 * Builds a keypad card on which staff type a split count, and reports the outcome through
 * finish(). The round keys, the close icon and a tap outside the card all go through press(),
 * which either ends the dialog or edits the typed text and refreshes the label. Closing yields no
 * value, while OK yields the text typed so far.
 */
#include "payments/ui/NumberSelectionDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/CloseIcon.h"
#include "base/ui/DialogFrame.h"

namespace vorn::ui {

namespace {

// Builds one key; its radius of 36 px is half the 72 px side, which makes it a circle. Without a
// focus policy, a tap leaves the keyboard focus where it was.
QPushButton* roundKey(const QString& label, QWidget* parent, std::function<void()> action) {
    auto* b = new QPushButton(label, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(72, 72);
    const bool ok = label == QStringLiteral("OK");
    b->setStyleSheet(
        // No side padding: the window style's 24 px each side left a 72 px key 24 px for "OK", clipping the
        // "O" to its right half ("ƆK").
        QStringLiteral("QPushButton { border-radius: 36px; font-size: 26px; font-weight: 600; border: 1px solid #c7c7cc; padding: 0;"
                       " background: %1; color: %2; }"
                       "QPushButton:pressed { background: #e0e0e5; }")
            .arg(ok ? QStringLiteral("#43a047") : QStringLiteral("white"), ok ? QStringLiteral("white") : QStringLiteral("#1d1d1f")));
    QObject::connect(b, &QPushButton::clicked, b, std::move(action));
    return b;
}

}  // namespace

NumberSelectionDialog::NumberSelectionDialog(QWidget* page) : KeypadOverlay(page) {
    fixCard(card(), page, 340, 470);
    auto* lay = new QVBoxLayout(card());
    lay->setContentsMargins(16, 10, 16, 16);
    lay->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Please select the split count"), card());
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 19px; font-weight: 700;"));
    head->addWidget(title, 1);
    head->addWidget(closeIcon(card(), QStringLiteral("closeIcon"), [this]() { press(QStringLiteral("close")); }));
    lay->addLayout(head);
    text_ = new QLabel(card());
    text_->setObjectName(QStringLiteral("typedCount"));
    text_->setAlignment(Qt::AlignCenter);
    text_->setFixedSize(100, 44);
    text_->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700; border: 1px solid #d0d0d5; border-radius: 8px;"));
    lay->addWidget(text_, 0, Qt::AlignHCenter);
    auto* grid = new QGridLayout;
    // With this gap, four rows of keys need 4 × 72 + 3 × 10 = 318 px in height.
    grid->setSpacing(10);
    // These labels are also the codes press() receives, so a renamed OK must change there and in
    // roundKey() too.
    const char* const keys[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"<", "0", "OK"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString k = QString::fromLatin1(keys[r][c]);
            // The label is captured by value because k is gone by the time a key is clicked.
            grid->addWidget(roundKey(k, card(), [this, k]() { press(k); }), r, c, Qt::AlignCenter);
        }
    lay->addLayout(grid, 1);
}

void NumberSelectionDialog::press(const QString& key) {
    if (key == QStringLiteral("close")) return finish(std::nullopt);
    if (key == QStringLiteral("OK")) return finish(typed_.text());
    typed_.key(key.toStdString());
    // Read back from typed_ rather than appended, so the label shows what OK would return.
    text_->setText(QString::fromStdString(typed_.text()));
}

QString NumberSelectionDialog::shown() const { return text_->text(); }

void NumberSelectionDialog::mouseReleaseEvent(QMouseEvent* e) {
    // A tap beside the card closes it without a number.
    if (!card()->geometry().contains(e->pos())) press(QStringLiteral("close"));
}

}  // namespace vorn::ui
