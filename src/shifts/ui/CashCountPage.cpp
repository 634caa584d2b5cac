/*
 * Builds one terminal's count page for either a shift start or a shift end and repaints it from
 * its state. The constructor used sets start_ or end_, and whichever is null leaves out its
 * widgets: the manual float box belongs to a start, the payment types and totals to an end. Taps
 * and keypad keys go straight to the state, and its changed signal brings them back as a full
 * redraw(). The page keeps no count of its own, so what it shows is what the state last held.
 */
#include "shifts/ui/CashCountPage.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "base/ShownMoney.h"
#include "base/ui/BackKey.h"
#include "base/ui/FitLabel.h"
#include "base/ui/Spinner.h"
#include "base/ui/WindowStrip.h"
#include "shared/ui/Keypads.h"
#include "shifts/CashUpStartState.h"
#include "shifts/CashUpState.h"
#include "core/Money.h"

namespace vorn::ui {

namespace {

// The rules with # match the object names set in build() and in Veil; a name changed on one side
// only loses its look without any error.
const char* kStyle = R"(
QWidget#cashCountPage { background: #f4f5f7; font-family: "DejaVu Sans"; }
QLabel { font-size: 17px; color: #333; }
QLabel#countTitle { font-size: 17px; font-weight: 700; }
QLabel#countAmount { font-size: 17px; font-weight: 700; }
QLabel#countFigures { font-size: 15px; }
QPushButton { min-height: 44px; font-size: 17px; border-radius: 6px; border: 1px solid #c8c8cc; background: #fafafa; padding: 0 10px; }
QPushButton#skipKey { background: #1e88e5; color: white; border: none; }
QPushButton#drawerKey { background: #455a64; color: white; border: none; }
QCheckBox { font-size: 16px; min-height: 44px; }
QCheckBox::indicator { width: 36px; height: 24px; }
QWidget#countVeil { background: rgba(0, 0, 0, 150); }
QLabel#veilText { color: white; font-size: 22px; font-weight: 700; }
QLabel#countNotice { color: #c62828; font-size: 14px; font-weight: 700; }
)";

// Three chevrons that light up one after the other from left to right: "on to the next terminal".
class SkipAnimation : public QWidget {
public:
    // One sweep is 12 phases of 120 ms, about 1.4 s, and each chevron is the bright one for three
    // of them, 360 ms.
    explicit SkipAnimation(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(250, 100);
        timer_.setInterval(120);
        connect(&timer_, &QTimer::timeout, this, [this]() {
            phase_ = (phase_ + 1) % 12;
            update();
        });
    }

protected:
    // The timer runs only while the widget is shown, so a page that is not skipping spends nothing
    // on repaints.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 3; ++i) {
            // lit runs from 0 to 3 though the chevrons are 0 to 2. At phase 7 lit is 2: the first
            // two are half bright (150) and the third is full. At phases 9 to 11 lit is 3, so all
            // three rest at 150 before the sweep starts again.
            const int lit = phase_ / 3;
            QColor c(255, 255, 255, i == lit ? 255 : (i < lit ? 150 : 70));
            QPainterPath chevron;
            const qreal x = 45 + i * 60;
            chevron.moveTo(x, 20);
            chevron.lineTo(x + 35, 50);
            chevron.lineTo(x, 80);
            QPen pen(c, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            p.drawPath(chevron);
        }
    }

private:
    QTimer timer_;
    int phase_ = 0;
};

// Covers the whole page and takes every tap while it is shown.
class Veil : public QWidget {
public:
    // The veil is in no layout, so nothing would resize it with the page; it watches its parent's
    // resize events instead. A plain QWidget paints a style sheet background only with
    // WA_StyledBackground set.
    explicit Veil(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("countVeil"));
        setAttribute(Qt::WA_StyledBackground);
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // False passes the event on, so the page still handles its own resize.
        return false;
    }
};

QString q(const std::string& s) { return QString::fromStdString(s); }

QString money(int64_t cents) { return shownMoney(fromCents(cents)); }

}  // namespace

// state_ and start_ point to the same object: the base serves what both kinds of count share,
// start_ only the manual float. As a QObject child the state is deleted with the page, so the
// caller must not delete it or keep using it afterwards.
CashCountPage::CashCountPage(CashUpStartState* start, QWidget* parent) : QWidget(parent), state_(start), start_(start) {
    start->setParent(this);
    build();
}

CashCountPage::CashCountPage(CashUpState* end, QWidget* parent) : QWidget(parent), state_(end), end_(end) {
    end->setParent(this);
    build();
}

// Called once, from the constructors, after the state pointers are set, because they decide which
// widgets are made. The closing redraw() uses the common widgets without null checks, so they must
// all exist before it.
void CashCountPage::build() {
    setObjectName(QStringLiteral("cashCountPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    // The lambdas below hold this raw pointer. That holds because the state is a child of the page
    // and the connections end with the page.
    CashCountState* st = state_;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 4, 10, 4);
    lay->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    back_ = new QPushButton(QStringLiteral("‹ Back"));
    back_->setObjectName(QStringLiteral("countBack"));
    // The page's buttons take no keyboard focus, so a Space typed after a tap does not press the
    // last button again.
    back_->setFocusPolicy(Qt::NoFocus);
    markBackKey(back_);
    connect(back_, &QPushButton::clicked, this, &CashCountPage::backPressed);
    // The terminal's name in full: on a line of its own above the header's keys, wrapped when long.
    title_ = new FitLabel(QString(), FitLabel::Mode::Wrap);
    title_->setObjectName(QStringLiteral("countTitle"));
    // Ignored drops the label's own width from the layout, so a long terminal name wraps in the
    // space left beside Back and does not widen the page.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addStretch(1);
    if (start_) {
        manual_ = new QCheckBox(QStringLiteral("Manual  Float"));
        manual_->setFocusPolicy(Qt::NoFocus);
        CashUpStartState* s = start_;
        connect(manual_, &QCheckBox::toggled, this, [s](bool on) { s->setManualFloat(on); });
        header->addWidget(manual_);
    }
    auto* skip = new QPushButton(QStringLiteral("Skip To Next Terminal  →"));
    skip->setObjectName(QStringLiteral("skipKey"));
    skip->setFocusPolicy(Qt::NoFocus);
    connect(skip, &QPushButton::clicked, this, [st]() { st->skip(); });
    header->addWidget(skip);
    auto* drawer = new QPushButton(QStringLiteral("Drawer"));
    drawer->setObjectName(QStringLiteral("drawerKey"));
    drawer->setAccessibleName(QStringLiteral("Open Drawer"));
    drawer->setFocusPolicy(Qt::NoFocus);
    connect(drawer, &QPushButton::clicked, this, [st]() { st->openDrawer(); });
    header->addWidget(drawer);
    // The page's layout already has a left margin of 10, so this row adds only the rest of
    // kStripReserve.
    auto* titleRow = new QHBoxLayout;
    // The window's own small strip sits at the top left corner.
    titleRow->setContentsMargins(kStripReserve - 10, 0, 0, 0);
    titleRow->addWidget(back_);
    titleRow->addWidget(title_, 1);
    lay->addLayout(titleRow);
    lay->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    auto* rowsBox = new QWidget;
    auto* rows = new QGridLayout(rowsBox);
    rows->setContentsMargins(0, 0, 6, 0);
    rows->setVerticalSpacing(4);
    // Row i has the same index in labels_, counts_ and amounts_ and in the state's counts, and its
    // tap sends that i as the field number. redraw() relies on all three vectors having
    // kDenominationCount entries in this order.
    for (int i = 0; i < kDenominationCount; ++i) {
        auto* label = new QLabel;
        auto* x = new QLabel(QStringLiteral("x"));
        auto* field = new QPushButton;
        field->setFocusPolicy(Qt::NoFocus);
        field->setFixedWidth(84);
        auto* amount = new QLabel;
        amount->setObjectName(QStringLiteral("countAmount"));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(field, &QPushButton::clicked, this, [st, i]() { st->tap(i); });
        rows->addWidget(label, i, 0);
        rows->addWidget(x, i, 1);
        rows->addWidget(field, i, 2);
        rows->addWidget(amount, i, 3);
        labels_.push_back(label);
        counts_.push_back(field);
        amounts_.push_back(amount);
    }
    rows->setColumnStretch(3, 1);
    auto* rowsScroll = new QScrollArea;
    rowsScroll->setWidget(rowsBox);
    rowsScroll->setWidgetResizable(true);
    rowsScroll->setFrameShape(QFrame::NoFrame);
    rowsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The count rows need less width than the figures and the keypad beside them.
    body->addWidget(rowsScroll, 2);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    // totals_ and variance_ are made together here and stay null at a shift start; redraw() and
    // totalsText() depend on that.
    if (end_) {
        paymentBox_ = new QWidget;
        paymentGrid_ = new QGridLayout(paymentBox_);
        paymentGrid_->setContentsMargins(0, 0, 0, 0);
        auto* payScroll = new QScrollArea;
        payScroll->setWidget(paymentBox_);
        payScroll->setWidgetResizable(true);
        payScroll->setFrameShape(QFrame::NoFrame);
        // Between 48 and 112 px high: a long list of payment types scrolls inside its box and does
        // not push the keypad down.
        payScroll->setMinimumHeight(48);
        payScroll->setMaximumHeight(112);
        right->addWidget(payScroll);
        totals_ = new QLabel;
        totals_->setObjectName(QStringLiteral("countFigures"));
        totals_->setWordWrap(true);
        // Wrapped within the column: a long line must not widen the column past the count rows' share.
        totals_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        right->addWidget(totals_);
        variance_ = new QLabel;
        variance_->setObjectName(QStringLiteral("countAmount"));
        right->addWidget(variance_);
    }
    auto* floatRow = new QHBoxLayout;
    floatRow->addWidget(new QLabel(QStringLiteral("Float Money")));
    float_ = new QPushButton;
    float_->setFocusPolicy(Qt::NoFocus);
    // The float shares tap() with the count rows and is told apart by its own field number.
    connect(float_, &QPushButton::clicked, this, [st]() { st->tap(CashCountState::kFloatField); });
    floatRow->addWidget(float_, 1);
    right->addLayout(floatRow);
    notice_ = new QLabel;
    notice_->setObjectName(QStringLiteral("countNotice"));
    notice_->setWordWrap(true);
    notice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    right->addWidget(notice_);
    keypad_ = new KeyPad(false);
    keypad_->setMinimumHeight(230);
    // The keypad does not know which field is being filled; every key goes to the state, and
    // redraw() marks the field that st.target() names.
    connect(keypad_, &KeyPad::keyPressed, this, [st](const QString& k) { st->key(k.toStdString()); });
    right->addWidget(keypad_, 1);
    body->addLayout(right, 3);
    lay->addLayout(body, 1);

    // A child of the page but not added to its layout, so it can lie over the other widgets and
    // not beside them.
    veil_ = new Veil(this);
    auto* veilCol = new QVBoxLayout(veil_);
    veilCol->setAlignment(Qt::AlignCenter);
    skipAnim_ = new SkipAnimation;
    veilCol->addWidget(skipAnim_, 0, Qt::AlignCenter);
    auto* spinner = new Spinner(56);
    veilCol->addWidget(spinner, 0, Qt::AlignCenter);
    veilText_ = new QLabel;
    veilText_->setObjectName(QStringLiteral("veilText"));
    veilText_->setAlignment(Qt::AlignCenter);
    veilText_->setWordWrap(true);
    veilCol->addWidget(veilText_);
    veil_->hide();
    // The spinner is no member, so this handler sets it and not redraw(): it turns during a save,
    // while a skipped terminal shows the chevrons in its place.
    connect(st, &CashCountState::changed, this, [this, spinner]() {
        redraw();
        spinner->setVisible(!state_->skipped());
    });
    // Nothing has signalled a change yet, so the first drawing is asked for by hand.
    redraw();
}

QPushButton* CashCountPage::keyButton(const QString& key) const { return keypad_->key(key); }

// An empty text shows the hint in grey, a filled one its text in dark. The target gets the blue
// border and dark text even when empty: a targeted row with no count shows a dark "0", which is
// the hint and not a typed zero.
void CashCountPage::styleField(QPushButton* b, const std::string& text, const QString& hint, bool target, bool enabled) {
    b->setText(text.empty() ? hint : q(text));
    b->setEnabled(enabled);
    b->setStyleSheet(
        target ? QStringLiteral("border: 3px solid #1e88e5; background: white; color: #111;")
               : (text.empty() ? QStringLiteral("color: #9e9e9e; background: white;") : QStringLiteral("color: #111; background: white;")));
}

QString CashCountPage::totalsText() const { return totals_ ? totals_->text() + QLatin1Char('\n') + variance_->text() : QString(); }

// Copies the whole state into the widgets without changing the state, so it may run at any time
// and as often as needed after build().
void CashCountPage::redraw() {
    CashCountState& st = *state_;
    title_->setText(q(st.title()));
    title_->setToolTip(q(st.title()));
    for (int i = 0; i < kDenominationCount; ++i) {
        labels_[static_cast<size_t>(i)]->setText(q(st.rowLabel(i)));
        styleField(counts_[static_cast<size_t>(i)], st.counts()[static_cast<size_t>(i)], QStringLiteral("0"), st.target() == i, true);
        amounts_[static_cast<size_t>(i)]->setText(money(st.rowCents(i)));
    }
    // At a shift end the float can always be typed; at a start only while the manual float is on,
    // otherwise its button is disabled.
    const bool floatTyped = !start_ || start_->manualFloat();
    styleField(float_, st.floatText(), QStringLiteral("Float Money"), st.target() == CashCountState::kFloatField, floatTyped);
    if (end_) {
        const auto& rows = end_->paymentRows();
        // Buttons are remade only when the number of payment types changes; with the same number
        // the loop below just rewrites their texts. deleteLater() keeps an old button alive until
        // control is back in the event loop, as this redraw may have come from its own click.
        if (payments_.size() != rows.size()) {
            for (auto* b : payments_) b->deleteLater();
            payments_.clear();
            for (size_t i = 0; i < rows.size(); ++i) {
                auto* b = new QPushButton;
                b->setFocusPolicy(Qt::NoFocus);
                b->setMinimumWidth(100);
                CashCountState* s = state_;
                // Payment fields are numbered upwards from kPaymentField: the third type, i = 2,
                // taps kPaymentField + 2. The same sum marks the target below.
                const int field = CashCountState::kPaymentField + static_cast<int>(i);
                connect(b, &QPushButton::clicked, this, [s, field]() { s->tap(field); });
                // Two buttons to a line: i = 3 lands in row 1, column 1.
                paymentGrid_->addWidget(b, static_cast<int>(i / 2), static_cast<int>(i % 2));
                payments_.push_back(b);
            }
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString name = q(rows[i].type.name);
            QPushButton* b = payments_[i];
            const bool target = st.target() == CashCountState::kPaymentField + static_cast<int>(i);
            // With nothing entered the text is passed empty, so the type's name appears as the
            // grey hint; with 25 entered for a type named Card it reads "Card: 25".
            styleField(b, rows[i].entered.empty() ? std::string() : rows[i].type.name + ": " + rows[i].entered, name, target, true);
            b->setToolTip(name);
        }
        // Every amount as the screens show money: the sign first, two decimals.
        totals_->setText(QStringLiteral("Total Counted Cash: ") + money(st.countedCents()) + QStringLiteral("    Actual Cash: ") +
                         money(end_->actualCents()) + QStringLiteral("\nExpected Cash: ") + money(end_->expectedCents()) +
                         (end_->cardCashOutCents() != 0
                              ? QStringLiteral(" (after ") + money(end_->cardCashOutCents()) + QStringLiteral(" of card cash-outs)")
                              : QString()));
        variance_->setText(QStringLiteral("Variance : ") + money(end_->varianceCents()));
    }
    notice_->setText(q(st.notice()));
    // Hidden when empty, so it takes no room above the keypad.
    notice_->setVisible(!st.notice().empty());
    if (manual_) {
        // setChecked() would emit toggled and call setManualFloat() as if someone had tapped the
        // box; the blocker keeps a redraw from writing back to the state.
        const QSignalBlocker block(manual_);
        manual_->setChecked(start_->manualFloat());
    }
    // A skipped terminal stays veiled even when it is not busy, and its text wins when both hold.
    const bool veiled = st.busy() || st.skipped();
    veil_->setVisible(veiled);
    skipAnim_->setVisible(st.skipped());
    veilText_->setText(st.skipped() ? QStringLiteral("Please Wait Skipping This Terminal") : QStringLiteral("Saving the count…"));
    if (veiled) {
        // The event filter follows later resizes only, so the size is also set here each time the
        // veil is needed, and raise() puts it above its sibling widgets.
        veil_->setGeometry(rect());
        veil_->raise();
    }
}

}  // namespace vorn::ui
