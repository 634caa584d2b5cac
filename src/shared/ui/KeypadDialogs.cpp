/*
 * Shows a keypad over a page and hands the typed text to a coroutine waiting in answer(). The
 * overlay's constructor builds the backdrop and shows itself at once; the derived dialogs then
 * fill the card. On-screen keys and the close icon go through the dialog's press(), which edits
 * the text or calls finish(). That completes the shared Completion, hides the overlay and
 * schedules its deletion, so the opener must not keep using the dialog afterwards.
 */
#include "shared/ui/KeypadDialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Config.h"
#include "base/ui/CloseIcon.h"
#include "base/ui/DialogFrame.h"
#include "shared/ui/PaymentKeys.h"

namespace vorn::ui {

namespace {

// Row and column here are the key's row and column in the grid. "00" is handed to the keypad as
// one key, not as two presses of "0".
const char* const kDigits[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"00", "0", "."}};

}  // namespace

KeypadOverlay::KeypadOverlay(QWidget* page) : QWidget(page) {
    setObjectName(QStringLiteral("keypadBackdrop"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QWidget#keypadBackdrop { background: rgba(0, 0, 0, 0.55); }"
                       "QFrame#keypadCard { background: white; border-radius: 16px; }"));
    auto* lay = new QVBoxLayout(this);
    lay->setAlignment(Qt::AlignCenter);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("keypadCard"));
    lay->addWidget(card_, 0, Qt::AlignCenter);
    setGeometry(page->rect());
    page->installEventFilter(this);
    // A child added to a page that is already visible stays hidden until shown, and it has to be
    // raised above the page's other children.
    raise();
    show();
}

// Releases a waiting opener with an empty answer when the page is destroyed while the keypad is
// open. After finish() this is a second completion, so the first answer has to be the one that
// stands.
KeypadOverlay::~KeypadOverlay() { done_.complete(std::nullopt); }

bool KeypadOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The resize is only observed: the base filter's result lets the page go on to handle it
    // itself.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<std::optional<std::string>> KeypadOverlay::answer() {
    // The wait runs on a copy held in the coroutine's frame, so resuming does not reach into a
    // widget that finish() has scheduled for deletion.
    Completion<std::optional<std::string>> done = done_;
    std::optional<std::string> r = co_await done.wait();
    co_return r;
}

void KeypadOverlay::finish(std::optional<std::string> text) {
    done_.complete(std::move(text));
    hide();
    // finish() is usually reached from the click of a child button, so the overlay must outlive
    // that signal. Deleting it directly would destroy the button while its handler is still
    // running.
    deleteLater();
}

CashKeypadDialog::CashKeypadDialog(QWidget* page, const std::string&, const std::string& amount) : KeypadOverlay(page), keypad_(amount) {
    fixCard(card(), page, 360, 470);
    auto* lay = new QVBoxLayout(card());
    lay->setContentsMargins(16, 10, 16, 16);
    lay->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Cash"), card());
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    head->addWidget(title);
    head->addStretch();
    // The icon sends "close" through press() like a key, so a call of press() from code takes the
    // same path as a finger.
    head->addWidget(closeIcon(card(), QStringLiteral("closeIcon"), [this]() { press(QStringLiteral("close")); }));
    lay->addLayout(head);
    amount_ = new QLabel(card());
    amount_->setObjectName(QStringLiteral("cashAmount"));
    amount_->setAlignment(Qt::AlignCenter);
    amount_->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: 700;"));
    lay->addWidget(amount_);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString k = QString::fromLatin1(kDigits[r][c]);
            // The lambda holds its own copy of k, since the loop's variable is gone by the time
            // the key is clicked.
            grid->addWidget(new PaymentNumberButton3(
                                k, [this, k]() { press(k); }, card()),
                            r, c);
        }
    grid->addWidget(new PaymentOtherButton(
                        QStringLiteral("⌫"), [this]() { press(QStringLiteral("⌫")); }, 0xFF9E9E9E, card()),
                    4, 0);
    grid->addWidget(new PaymentOtherButton(
                        QStringLiteral("clear"), [this]() { press(QStringLiteral("clear")); }, PaymentOtherButton::kRed, card()),
                    4, 1);
    grid->addWidget(new PaymentOtherButton(
                        QStringLiteral("Ok"), [this]() { press(QStringLiteral("Ok")); }, PaymentOtherButton::kGreen, card()),
                    4, 2);
    lay->addLayout(grid, 1);
    // Shows the opener's amount before a key is pressed; it needs amount_ and keypad_ to be ready,
    // so it comes last.
    refresh();
}

void CashKeypadDialog::press(const QString& key) {
    if (key == QStringLiteral("close")) return finish(std::nullopt);
    // The answer is pay() without the currency sign, which refresh() adds for the label only. Both
    // ways out return before refresh(), as there is nothing left to redraw.
    if (key == QStringLiteral("Ok")) return finish(keypad_.pay());
    if (key == QStringLiteral("⌫")) keypad_.clearOneStep();
    else if (key == QStringLiteral("clear")) keypad_.clear();
    else keypad_.key(key.toStdString());
    refresh();
}

QString CashKeypadDialog::shown() const { return amount_->text(); }

void CashKeypadDialog::refresh() { amount_->setText(QString::fromStdString(Config::currency() + keypad_.pay())); }

SplitCountDialog::SplitCountDialog(QWidget* page) : KeypadOverlay(page) {
    fixCard(card(), page, 450, 470);
    auto* lay = new QVBoxLayout(card());
    lay->setContentsMargins(16, 10, 16, 16);
    lay->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Enter Splt count"), card());
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    head->addWidget(title);
    head->addStretch();
    head->addWidget(closeIcon(card(), QStringLiteral("closeIcon"), [this]() { press(QStringLiteral("close")); }));
    lay->addLayout(head);
    auto* row = new QHBoxLayout;
    text_ = new QLabel(card());
    text_->setStyleSheet(QStringLiteral("font-size: 20px; border-bottom: 2px solid #febf01; padding: 6px;"));
    row->addWidget(text_, 1);
    auto* done = new PaymentOtherButton(
        QStringLiteral("✓"), [this]() { press(QStringLiteral("done")); }, PaymentOtherButton::kGreen, card());
    done->setFixedSize(64, 48);
    row->addWidget(done);
    lay->addLayout(row);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    const char* const keys[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"", "0", "⌫"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // The backspace sign lies outside Latin-1, so these keys are read as UTF-8. The empty
            // entry leaves the bottom left cell blank.
            const QString k = QString::fromUtf8(keys[r][c]);
            if (k.isEmpty()) continue;
            grid->addWidget(new PaymentNumberButton3(
                                k, [this, k]() { press(k); }, card()),
                            r, c);
        }
    lay->addLayout(grid, 1);
}

void SplitCountDialog::press(const QString& key) {
    if (key == QStringLiteral("close")) return finish(std::nullopt);
    // With no digit typed this answers an empty string, not an empty optional, so the opener can
    // tell "done" from "close" but must handle the empty text.
    if (key == QStringLiteral("done")) return finish(typed_);
    if (key == QStringLiteral("⌫")) {
        if (!typed_.empty()) typed_.pop_back();
    } else if (typed_.size() < 3) {
        typed_ += key.toStdString();
    }
    text_->setText(QString::fromStdString(typed_));
}

}  // namespace vorn::ui
