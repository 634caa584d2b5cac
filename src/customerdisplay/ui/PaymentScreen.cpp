/*
 * Draws the payment panel: a QR code to pay with or the result of a payment above, the sums below.
 * The constructor reads the state once and copies it into labels without connecting to its changed
 * signal, so a later state needs a new panel. The sums arrive as finished text with two decimals;
 * no arithmetic is done here, only the choice of which rows to show.
 */
#include "customerdisplay/ui/PaymentScreen.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "customerdisplay/DisplayConfig.h"
#include "customerdisplay/ui/QrView.h"

namespace vorn::customerdisplay::ui {

namespace {

QLabel* text(const QString& t, int px, QWidget* parent, const QString& extra = {}) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: rgba(0,0,0,0.78); font-size: %1px; background: transparent; %2").arg(px).arg(extra));
    return l;
}

// The amount is already formatted text, so only the currency is put in front.
QString money(const std::string& amount) { return QString::fromStdString(DisplayConfig::currency() + amount); }

// Label left, amount right.
void sumRow(QGridLayout* g, int row, const QString& name, const std::string& amount, int px, bool bold, QWidget* parent,
            const QString& sign = {}) {
    const QString weight = bold ? QStringLiteral("font-weight: 700; color: black;") : QStringLiteral("color: black;");
    g->addWidget(text(name, px, parent, weight), row, 0);
    // The sign goes before the currency, not between it and the digits.
    auto* a = text(sign + money(amount), px, parent, weight);
    // Spaces are dropped from the object name, so "Sub Total" becomes "sumSubTotal". Changing a
    // row's caption therefore changes the name it is found by.
    a->setObjectName(QStringLiteral("sum") + QString(name).remove(QLatin1Char(' ')));
    a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(a, row, 1);
}

}  // namespace

PaymentScreen::PaymentScreen(const ProductScreenCustomerState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paymentPanel"));
    const auto sums = state.sums();
    // Any view other than PaymentQr falls into the result branch, so the caller should build the
    // panel only while a payment is shown.
    const bool qr = state.view() == ProductScreenCustomerState::View::PaymentQr;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* upper = new QFrame(this);
    upper->setObjectName(QStringLiteral("paymentUpper"));
    upper->setStyleSheet(QStringLiteral("#paymentUpper { background: rgba(255,255,255,0.85); }"));
    auto* u = new QVBoxLayout(upper);
    u->setContentsMargins(20, 16, 20, 16);
    if (qr) {
        auto* title = text(QStringLiteral("Pay with Crypto"), 20, upper, QStringLiteral("color: black;"));
        title->setAlignment(Qt::AlignCenter);
        u->addWidget(title);
        auto* code = new QrView(state.qrText(), upper);
        code->setObjectName(QStringLiteral("paymentQr"));
        code->setMaximumSize(350, 350);
        // Equal stretches on both sides keep the code centred when the panel is taller than its
        // maximum of 350.
        u->addStretch(1);
        u->addWidget(code, 0, Qt::AlignHCenter);
        u->addStretch(1);
    } else {
        u->setAlignment(Qt::AlignCenter);
        // The outcome is recognised by the title's exact wording. If that text changes in the
        // state, it must change here as well, or a failed payment would get the green tick.
        const bool failed = state.resultTitle() == "Transaction Failed";
        auto* icon = text(failed ? QStringLiteral("✕") : QStringLiteral("✓"), 56, upper,
                          failed ? QStringLiteral("color: #c62828;") : QStringLiteral("color: #2e7d32;"));
        icon->setAlignment(Qt::AlignCenter);
        u->addWidget(icon);
        auto* type = text(QString::fromStdString(state.paymentType()), 26, upper);
        type->setObjectName(QStringLiteral("paymentType"));
        type->setAlignment(Qt::AlignCenter);
        u->addWidget(type);
        auto* result = text(QString::fromStdString(state.resultTitle()), 26, upper);
        result->setObjectName(QStringLiteral("paymentResult"));
        result->setAlignment(Qt::AlignCenter);
        u->addWidget(result);
        u->addSpacing(5);
        if (!state.alert().empty()) {
            auto* line = new QFrame(upper);
            line->setFrameShape(QFrame::HLine);
            u->addWidget(line);
            auto* alert = text(QString::fromStdString(state.alert()), 20, upper);
            alert->setObjectName(QStringLiteral("paymentAlert"));
            alert->setAlignment(Qt::AlignCenter);
            u->addWidget(alert);
        }
    }
    // With 5 for the lower part, this gives the upper one about 16/21, or 76%, of the height as
    // far as the size limits allow.
    col->addWidget(upper, 16);

    auto* lower = new QFrame(this);
    lower->setObjectName(QStringLiteral("paymentLower"));
    lower->setStyleSheet(QStringLiteral("#paymentLower { background: white; }"));
    auto* g = new QGridLayout(lower);
    g->setContentsMargins(12, 8, 12, 8);
    int row = 0;
    sumRow(g, row++, QStringLiteral("Tax"), sums.tax, 18, false, lower);
    sumRow(g, row++, QStringLiteral("Sub Total"), sums.subTotal, 18, false, lower);
    // The comparison is on text and relies on the two-decimal form: "0.00" hides the row, but "0"
    // or an empty text would show it. Since row advances only when a row is added, a hidden one
    // leaves no gap.
    if (sums.surcharge != "0.00") sumRow(g, row++, QStringLiteral("Surcharge"), sums.surcharge, 18, false, lower);
    // The minus is added here, so the discount is expected without a sign of its own.
    if (sums.discount != "0.00") sumRow(g, row++, QStringLiteral("Discount"), sums.discount, 18, false, lower, QStringLiteral("-"));
    sumRow(g, row++, QStringLiteral("Total"), sums.total, 22, true, lower);
    // Also a comparison of text: a total of "20.00" with "5.00" due adds the row, while equal
    // texts leave it out.
    if (sums.due != sums.total) sumRow(g, row++, QStringLiteral("Amount Due"), sums.due, 20, true, lower);
    col->addWidget(lower, 5);
}

}  // namespace vorn::customerdisplay::ui
