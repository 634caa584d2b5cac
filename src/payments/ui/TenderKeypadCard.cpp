/*
 * Lays out the keypad card for typing a tender: title and close key on top, then the amount, the
 * quick amounts and the digit grid. Key presses call the TenderScreen directly and change nothing
 * on the card itself; the new title and amount appear when the owner calls draw().
 */
#include "payments/ui/TenderKeypadCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ShownMoney.h"
#include "base/ui/CloseIcon.h"
#include "base/ui/FitLabel.h"
#include "payments/TenderScreen.h"
#include "shared/ui/PaymentKeys.h"

namespace vorn::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TenderKeypadCard::TenderKeypadCard(TenderScreen& state, int amountPx, QWidget* parent) : QFrame(parent) {
    // The key handlers keep this pointer, so the state must outlive the card's keys.
    TenderScreen* st = &state;
    auto* kl = new QVBoxLayout(this);
    kl->setContentsMargins(12, 6, 12, 12);
    kl->setSpacing(6);
    auto* kh = new QHBoxLayout;
    title_ = new FitLabel({}, FitLabel::Mode::Elide, this);
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    kh->addWidget(title_, 1);
    kh->addWidget(closeIcon(this, QStringLiteral("closeKeypad"), [st]() { st->closeKeypad(); }));
    kl->addLayout(kh);
    amountRow_ = new QHBoxLayout;
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("keypadAmount"));
    amount_->setAlignment(Qt::AlignCenter);
    amount_->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(amountPx));
    amountRow_->addStretch(1);
    amountRow_->addWidget(amount_);
    amountRow_->addStretch(1);
    kl->addLayout(amountRow_);
    amountKeys_ = new QHBoxLayout;
    amountKeys_->setSpacing(6);
    // The label is formatted as money, while the state receives the plain text, such as "50".
    for (const std::string a : {"50", "20", "10", "5"})
        amountKeys_->addWidget(new PaymentNumberButton2(
            shownMoney(std::stod(a)), [st, a]() { st->setQuickAmount(a); }, {}, this));
    kl->addLayout(amountKeys_, 1);
    auto* keys = new QGridLayout;
    keys->setSpacing(6);
    // "00" reaches incrementPay() as one string in a single press, and the point travels the same
    // way as a digit.
    const char* const digits[4][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"00", "0", "."}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::string k = digits[r][c];
            keys->addWidget(new PaymentNumberButton3(
                                qs(k), [st, k]() { st->incrementPay(k); }, this),
                            r, c);
        }
    keys->addWidget(new PaymentOtherButton(
                        QStringLiteral("⌫"), [st]() { st->clearOneStep(); }, PaymentOtherButton::kLightKey, this),
                    4, 0);
    keys->addWidget(new PaymentOtherButton(
                        QStringLiteral("clear"), [st]() { st->clear(); }, PaymentOtherButton::kRed, this),
                    4, 1);
    keys->addWidget(new PaymentOtherButton(
                        QStringLiteral("Ok"), [st]() { st->keypadOk(); }, PaymentOtherButton::kGreen, this),
                    4, 2);
    // The five grid rows share their height equally. With stretch 5 for the grid against 1 for the
    // quick amounts above, each key row gets about the same height as that row.
    for (int r = 0; r < 5; ++r) keys->setRowStretch(r, 1);
    kl->addLayout(keys, 5);
}

// The title is cut short when it does not fit, so the tooltip carries the full name.
void TenderKeypadCard::draw(const std::string& paymentType, const std::string& tendered) {
    title_->setText(qs(paymentType));
    title_->setToolTip(qs(paymentType));
    amount_->setText(qs(tendered));
}

}  // namespace vorn::ui
