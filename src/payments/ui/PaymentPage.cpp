/*
 * Shows the payment of one ticket: its lines and totals beside the tender panel or the keypad
 * card, or one side at a time in portrait. Taps go to the screen state, whose change signal runs
 * refresh, and refresh redraws the regions from that state. A resize redraws the page when the
 * orientation flips and otherwise just fits the keypad card, the selection box and the action bar.
 * In the other direction the state asks the page for typed numbers through coroutines that wait
 * for a dialog's answer.
 */
#include "payments/ui/PaymentPage.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/ui/ButtonText.h"
#include "base/ShownMoney.h"
#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "core/Money.h"
#include "payments/ui/NumberSelectionDialog.h"
#include "payments/ui/PaymentDialogHost.h"
#include "payments/ui/TenderKeypadCard.h"
#include "payments/ui/TenderKeys.h"
#include "shared/ui/KeypadDialogs.h"
#include "shared/ui/PaymentKeys.h"

namespace vorn::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Empties a layout, going into nested layouts before they are deleted. Widgets are hidden at once
// but deleted from the event loop, because the button being cleared may be the one whose click
// started the redraw.
void clearLayout(QLayout* lay) {
    while (QLayoutItem* item = lay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

QLabel* label(const QString& text, const QString& style, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    return l;
}

QPushButton* smallButton(const QString& text, std::function<void()> action, QWidget* parent = nullptr) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("smallKey"));
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(48);
    // Lets the key fill its grid cell or row; Back sets a fixed policy over this one.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 48px; padding: 0 8px; border-radius: 8px; font-size: 16px;"
                       " border: 1px solid #c7c7cc; background: white; }"
                       "QPushButton:pressed { background: #e8e8ec; }"
                       "QPushButton:disabled { color: #a0a0a0; background: #f0f0f0; }"));
    QObject::connect(b, &QPushButton::clicked, b, std::move(action));
    return b;
}

// A one-line text that elides to the width it is given and answers a tap when it has an action.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& style, std::function<void()> tap = {}, QWidget* parent = nullptr)
        : QLabel(parent), tap_(std::move(tap)) {
        setStyleSheet(style);
        // The label ignores its own width wish, so a long text cannot widen the column.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumHeight(44);
        if (tap_) setCursor(Qt::PointingHandCursor);
    }
    // The text is kept here and not given to QLabel, whose own text stays empty. QLabel therefore
    // does not notice the change, and the repaint has to be asked for.
    void setFullText(const QString& t) {
        full_ = t;
        setToolTip(t);
        update();
    }
    const QString& fullText() const { return full_; }

protected:
    // Shortening happens while painting, against the current width, so a resize needs no further
    // handling. The base class is not called, as it has no text to draw.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QRect r = contentsRect();
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(full_, Qt::ElideRight, r.width()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A finger that slides off the label before lifting cancels the tap.
        if (tap_ && rect().contains(e->pos())) tap_();
        QLabel::mouseReleaseEvent(e);
    }

private:
    QString full_;
    std::function<void()> tap_;
};

// The portrait "Cart" action: a badge at its top right counts the ticket's lines.
class CartButton : public QPushButton {
public:
    CartButton(const QString& text, int badge) : QPushButton(text), badge_(badge) {
        setObjectName(QStringLiteral("barAction"));
        // The extra 52 pixels leave room for the padding and for the badge painted in the corner.
        setMinimumWidth(fontMetrics().horizontalAdvance(text) + 52);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        // A count of zero or less draws the plain button.
        if (badge_ <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString n = QString::number(badge_);
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        // The badge is at least 20 wide, which with its height of 20 and radius of 10 makes a
        // circle for a short number. A number 30 pixels wide stretches it to 38, and it grows to
        // the left from a fixed right edge.
        const int d = std::max(20, QFontMetrics(f).horizontalAdvance(n) + 8);
        const QRect r(width() - d - 3, 3, d, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe5, 0x39, 0x35));
        p.drawRoundedRect(r, 10, 10);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, n);
    }

private:
    int badge_;
};

// A frame that answers a tap.
class TapFrame : public QFrame {
public:
    explicit TapFrame(std::function<void()> tap, QWidget* parent = nullptr) : QFrame(parent), tap_(std::move(tap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Taps on the labels inside the frame arrive here as well, since a plain QLabel passes mouse
    // events on to its parent.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->pos()) && tap_) tap_();
        QFrame::mouseReleaseEvent(e);
    }

private:
    std::function<void()> tap_;
};

// One cart line: count, name (elided to fit), amount, then its size, note and modifiers in small type.
class LineRow : public QWidget {
public:
    // Keeps its own copy of the line, so the row stays valid after the caller's line is gone; the
    // selection box passes in a copy that lives for one loop step. The size, note and modifiers
    // are turned into text once, here, and painting just reads them.
    LineRow(const OrderModel& line, double selected, std::function<void()> tap, QWidget* parent = nullptr,
            std::function<void()> longPress = {})
        : QWidget(parent), line_(line), selected_(selected), tap_(std::move(tap)), longPress_(std::move(longPress)) {
        // A press starts this half-second timer and a release stops it. If it fires first, the
        // press counts as held.
        hold_.setSingleShot(true);
        hold_.setInterval(500);
        QObject::connect(&hold_, &QTimer::timeout, this, [this]() {
            held_ = true;
            if (longPress_) longPress_();
        });
        if (line_.size && !line_.size->empty()) subs_ << QString::fromStdString(*line_.size);
        if (line_.kitchenNote && !line_.kitchenNote->empty()) subs_ << QStringLiteral("+ ") + qs(*line_.kitchenNote);
        for (const auto& m : line_.modifiers) {
            QString t = QStringLiteral("+ ") + qs(m.name);
            // Two of a modifier at 0.50 read "+ name x 2" followed by the amount for 1.00. A
            // single one shows no count, and a price of zero shows no amount.
            if (m.quantity > 1) t += QStringLiteral(" x %1").arg(m.quantity);
            if (m.price != 0) t += QStringLiteral("   ") + shownMoney(m.price * static_cast<double>(m.quantity));
            subs_ << t;
        }
        // 48 pixels for the main line and 22 for each line below it, the same step paintEvent
        // takes: a size and two modifiers give 114. placeOverlay adds up these minimum heights to
        // size the selection box.
        setMinimumHeight(48 + 22 * static_cast<int>(subs_.size()));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {200, minimumHeight()}; }

protected:
    void mousePressEvent(QMouseEvent*) override {
        held_ = false;
        // Without a long-press action the timer is not started, so a slow press on such a row
        // still ends as a tap.
        if (longPress_ && isEnabled()) hold_.start();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Stopped first, so the long press cannot fire after the finger has lifted.
        hold_.stop();
        // A long press opened the line's options: the release is no tap.
        if (!held_ && rect().contains(e->pos()) && tap_ && isEnabled()) tap_();
        held_ = false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool voided = line_.voidItem == 1;
        // The highlight leaves out the top and bottom pixel rows.
        if (selected_ > 0) p.fillRect(rect().adjusted(0, 1, 0, -1), QColor(0xff, 0xe0, 0xb2));
        p.setPen(QColor(0xe0, 0xe0, 0xe5));
        p.drawLine(0, height() - 1, width(), height() - 1);
        QFont f = font();
        f.setPixelSize(18);
        f.setBold(true);
        f.setStrikeOut(voided);
        p.setFont(f);
        p.setPen(voided ? QColor(0x9e, 0x9e, 0x9e) : QColor(0x1d, 0x1d, 0x1f));
        const QFontMetrics fm(f);
        const int top = 12, lineH = fm.height();
        // The pattern is tied to the end of the text: 2.00 becomes 2, while 10.50 stays as it is.
        const QString count = qs(moneyText(line_.count)).remove(QRegularExpression(QStringLiteral("\\.00$")));
        // Rate times count of the line itself; amounts of modifiers stand in their own small
        // lines.
        const QString amount = shownMoney(line_.tempRate * line_.count);
        const int amountW = fm.horizontalAdvance(amount) + 8;
        // A minimum of 44 keeps the names of different rows aligned while their counts are short.
        const int countW = std::max(44, fm.horizontalAdvance(count) + 12);
        p.drawText(QRect(8, top, countW, lineH), Qt::AlignLeft | Qt::AlignVCenter, count);
        QString name = qs(line_.menu.name);
        // The chosen quantity goes in front of the name, so two chosen out of a line of five read
        // "2 x name" beside the count 5.
        if (selected_ > 0) name = QString::number(static_cast<long long>(selected_)) + QStringLiteral(" x ") + name;
        if (voided) name += QStringLiteral("  (void)");
        // The name gets what the count and amount leave over. In a row 400 wide, with 44 for the
        // count and 70 for the amount, that is 270; the floor of 10 keeps the rectangle valid in a
        // very narrow row.
        const int nameW = std::max(10, width() - countW - amountW - 16);
        p.drawText(QRect(8 + countW, top, nameW, lineH), Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(name, Qt::ElideRight, nameW));
        p.drawText(QRect(width() - amountW - 8, top, amountW, lineH), Qt::AlignRight | Qt::AlignVCenter, amount);
        QFont small = font();
        small.setPixelSize(15);
        p.setFont(small);
        p.setPen(QColor(0x66, 0x66, 0x6b));
        const QFontMetrics sm(small);
        int y = top + lineH + 4;
        for (const QString& s : subs_) {
            // The small lines start under the name and may also run beneath the amount, as their
            // own amounts are part of their text.
            p.drawText(QRect(8 + countW, y, nameW + amountW, 22), Qt::AlignLeft | Qt::AlignVCenter,
                       sm.elidedText(s, Qt::ElideRight, nameW + amountW));
            y += 22;
        }
    }

private:
    OrderModel line_;
    double selected_;
    std::function<void()> tap_;
    std::function<void()> longPress_;
    QTimer hold_;
    bool held_ = false;
    QStringList subs_;
};

// The rules find their widgets by object name, so renaming one in build or refreshActions silently
// drops its look.
const QString kPageStyle = QStringLiteral(
    "QWidget#paymentPage { background: #f5f5f7; }"
    "QFrame#payBar { background: white; border-bottom: 1px solid #e0e0e5; }"
    "QFrame#payColumn { background: white; border-right: 1px solid #e0e0e5; }"
    "QFrame#keypadCard { background: white; border-radius: 16px; border: 1px solid #e0e0e5; }"
    "QFrame#selectionBox { background: white; border: 2px solid #ff8100; border-radius: 10px; }"
    "QPushButton#barAction { min-height: 48px; padding: 0 12px; font-size: 17px; border-radius: 8px;"
    " border: 1px solid #d0d0d5; background: #fafafa; }"
    "QPushButton#barAction:disabled { color: #a0a0a0; }"
    "QScrollArea { border: none; background: transparent; }");

}  // namespace

PaymentPage::PaymentPage(const PaymentServices& services, PaymentProgram& program, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), routes_(services.routes) {
    // Filled by position, so the order must follow the members of Services.
    PaymentScreenState::Services s{services.pref,    services.clock,    services.nav,     services.dialogs, services.gate,
                                   program.data,     program.terminals, program.printing, program.feedback, services.routes,
                                   program.vouchers, program.payItNow,  program.razorpay};
    // A missing id, or one that is not text, becomes an empty ticket id and does not stop the page
    // from being built.
    const std::string ticketId = entry.args.is_object() && entry.args.contains("ticketId") && entry.args["ticketId"].is_string()
                                     ? entry.args["ticketId"].get<std::string>()
                                     : std::string();
    const bool split = entry.args.is_object() && entry.args.value("split", false) == true;
    state_ = PaymentScreenState::create(std::move(s), ticketId, split, entry.id);
    // From here on the state can call cashKeypad, splitCount and selectNumber on this page, which
    // is why the destructor has to take the pointer back.
    state_->setPrompts(this);
    // A child of the page, so it is deleted along with it.
    dialogHost_ = new PaymentDialogHost(services.nav, this, &program.data);
    setObjectName(QStringLiteral("paymentPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kPageStyle);
    build();
    connect(state_.get(), &PaymentScreenState::changed, this, &PaymentPage::refresh);
    refresh();
    // Loaded once the page is up, as the first frame would have been drawn.
    QMetaObject::invokeMethod(
        this, [st = state_]() { st->loadData(); }, Qt::QueuedConnection);
}

PaymentPage::~PaymentPage() {
    // The prompts and the signal are taken away before disposal, so nothing the state does while
    // closing can reach a page that is half destroyed.
    state_->setPrompts(nullptr);
    disconnect(state_.get(), nullptr, this, nullptr);
    state_->dispose();
}

// A square page counts as portrait.
bool PaymentPage::portrait() const { return width() <= height(); }

QPushButton* PaymentPage::button(const QString& text) const { return shownButton(*this, text); }

// Creates the lasting widgets once. The layouts for actions, lines, totals, split parts, panel
// keys and selected lines are just containers here; the refresh methods fill them and clear them
// again.
void PaymentPage::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("payBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(kStripReserve, 6, 8, 6);
    back_ = smallButton(
        QStringLiteral("‹ Back"), [this]() { state_->back(); }, bar);
    back_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    back_->setMinimumWidth(96);
    markBackKey(back_);
    barRow->addWidget(back_);
    // The actions hold no minimum width of their own: a switch of orientation redraws them for the new
    // width, and until then they must not keep the window wider than its screen.
    auto* actionBox = new QWidget(bar);
    actionBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    actions_ = new QHBoxLayout(actionBox);
    actions_->setContentsMargins(0, 0, 0, 0);
    actions_->setSpacing(6);
    actions_->addStretch(1);
    barRow->addWidget(actionBox, 1);
    root->addWidget(bar);

    body_ = new QStackedWidget(this);
    root->addWidget(body_, 1);
    // The loading page is index 0 and the content index 1, as refresh expects.
    body_->addWidget(loadingPage(body_));

    content_ = new QWidget(body_);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    body_->addWidget(content_);

    // --- the ticket column ---
    auto* column = new QFrame(content_);
    column->setObjectName(QStringLiteral("payColumn"));
    ticketColumn_ = column;
    auto* cl = new QVBoxLayout(column);
    cl->setContentsMargins(10, 8, 10, 8);
    cl->setSpacing(4);
    auto* head1 = new QHBoxLayout;
    header_ = new ElidedLabel(QStringLiteral("font-size: 20px; font-weight: 700;"), {}, column);
    head1->addWidget(header_, 1);
    head1->addWidget(label(QStringLiteral("🕒"), QStringLiteral("font-size: 18px; color: #ff8100;"), column));
    time_ = label({}, QStringLiteral("font-size: 17px; color: #444;"), column);
    head1->addWidget(time_);
    cl->addLayout(head1);
    auto* head2 = new QHBoxLayout;
    // A tap copies the bare ticket id, without the "Invoice : #" that is shown in front of it.
    invoice_ = new ElidedLabel(
        QStringLiteral("font-size: 15px; color: #555;"), [this]() { QApplication::clipboard()->setText(qs(state_->ticketId())); }, column);
    invoice_->setObjectName(QStringLiteral("invoice"));
    head2->addWidget(invoice_, 1);
    sort_ = new QPushButton(column);
    sort_->setCheckable(true);
    sort_->setFocusPolicy(Qt::NoFocus);
    sort_->setToolTip(QStringLiteral("Sort the lines"));
    sort_->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 44px; min-width: 64px; padding: 0 8px; border-radius: 22px;"
                       " font-size: 15px; border: 1px solid #c7c7cc; background: #eeeeee; }"
                       "QPushButton:checked { background: #febf01; border-color: #ff8100; font-weight: 700; }"));
    // Listens to clicked, which a user's tap raises, and not to toggled: refreshTicketColumn sets
    // the checked state from the sort type, and toggled would send that straight back into the
    // state.
    connect(sort_, &QPushButton::clicked, this, [this](bool on) { state_->setSortType(on ? sort::ASCEDING : sort::NORMAL); });
    head2->addWidget(sort_);
    cl->addLayout(head2);

    auto* scroll = new QScrollArea(column);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* linesBox = new QWidget(scroll);
    linesBox->setObjectName(QStringLiteral("linesBox"));
    linesBox->setStyleSheet(QStringLiteral("QWidget#linesBox { background: white; }"));
    lines_ = new QVBoxLayout(linesBox);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(0);
    scroll->setWidget(linesBox);
    cl->addWidget(scroll, 1);

    auto* totals = new TapFrame([this]() { state_->showPaymentRecords(); }, column);
    // QLabel is itself a QFrame, so without the second rule each label inside would draw the
    // frame's top line too.
    totals->setStyleSheet(QStringLiteral("QFrame { border-top: 1px solid #e0e0e5; } QLabel { border: none; }"));
    totalsBox_ = totals;
    totals_ = new QGridLayout(totals);
    totals_->setContentsMargins(4, 6, 4, 2);
    totals_->setVerticalSpacing(2);
    cl->addWidget(totals);
    row->addWidget(column, 40);

    // --- the payment side ---
    paymentSide_ = new QStackedWidget(content_);
    row->addWidget(paymentSide_, 60);

    auto* panelScroll = new QScrollArea(paymentSide_);
    panelScroll->setWidgetResizable(true);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tenderPanel_ = new QWidget(panelScroll);
    auto* pl = new QVBoxLayout(tenderPanel_);
    pl->setContentsMargins(16, 10, 16, 10);
    pl->setSpacing(8);
    // Together with the stretch at the end of the panel this centres the keys vertically when
    // there is room to spare.
    pl->addStretch(1);
    splitBox_ = new QWidget(tenderPanel_);
    auto* sbl = new QVBoxLayout(splitBox_);
    sbl->setContentsMargins(0, 0, 0, 0);
    sbl->addWidget(label(QStringLiteral("Splitted payments"), QStringLiteral("font-size: 17px; font-weight: 700;")));
    splitButtons_ = new QGridLayout;
    sbl->addLayout(splitButtons_);
    pl->addWidget(splitBox_);
    pl->addWidget(label(QStringLiteral("Tendered Amount"), QStringLiteral("font-size: 17px; color: #555;")), 0, Qt::AlignHCenter);
    tendered_ = label({}, QStringLiteral("font-size: 34px; font-weight: 800;"));
    tendered_->setObjectName(QStringLiteral("tendered"));
    pl->addWidget(tendered_, 0, Qt::AlignHCenter);
    pl->addWidget(label(QStringLiteral("Total Amount to Pay"), QStringLiteral("font-size: 17px; color: #555;")), 0, Qt::AlignHCenter);
    due_ = label({}, QStringLiteral("font-size: 34px; font-weight: 800; color: #c62828;"));
    due_->setObjectName(QStringLiteral("due"));
    pl->addWidget(due_, 0, Qt::AlignHCenter);
    auto* types = new QHBoxLayout;
    types->setSpacing(8);
    others_ = addTenderKeys(*state_, types, tenderPanel_);
    pl->addLayout(types);
    pl->addWidget(label(QStringLiteral("Quick Cash Payments"), QStringLiteral("font-size: 16px; color: #555;")), 0, Qt::AlignHCenter);
    quickRow_ = new QWidget(tenderPanel_);
    auto* quick = new QHBoxLayout(quickRow_);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->setSpacing(8);
    addQuickCashKeys(*state_, quick, quickRow_);
    pl->addWidget(quickRow_);
    panelKeys_ = new QGridLayout;
    pl->addLayout(panelKeys_);
    pl->addStretch(1);
    panelScroll->setWidget(tenderPanel_);
    // Index 0 of the payment side; the keypad holder added later is index 1, and refresh switches
    // between them by these numbers.
    paymentSide_->addWidget(panelScroll);

    // --- the keypad card ---
    keypadHolder_ = new QWidget(paymentSide_);
    auto* hl = new QGridLayout(keypadHolder_);
    hl->setContentsMargins(4, 4, 4, 4);
    keypadCard_ = new TenderKeypadCard(*state_, 30, keypadHolder_);
    keypadCard_->setObjectName(QStringLiteral("keypadCard"));
    keypadCard_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hl->addWidget(keypadCard_, 1, 1);
    // The card takes the room up to its largest size; what is left is shared around it.
    hl->setRowStretch(0, 1);
    hl->setRowStretch(1, 100);
    hl->setRowStretch(2, 1);
    hl->setColumnStretch(0, 1);
    hl->setColumnStretch(1, 100);
    hl->setColumnStretch(2, 1);
    keypadSelected_ = label({}, QStringLiteral("font-size: 18px; color: #555; padding-right: 8px; border-right: 2px solid #d0d0d5;"));
    keypadCard_->amountRow()->insertWidget(1, keypadSelected_);
    // A tap and a long press go to separate state methods. The caption changes with the split
    // amount in refreshKeypadCard.
    splitKey_ = new PaymentNumberButton2(
        QStringLiteral("Split"), [this]() { state_->splitKey(); }, [this]() { state_->splitKeyLong(); }, keypadCard_);
    keypadCard_->amountKeys()->addWidget(splitKey_);
    paymentSide_->addWidget(keypadHolder_);

    // --- the selection overlay ---
    overlay_ = new QFrame(content_);
    overlay_->setObjectName(QStringLiteral("selectionBox"));
    auto* ol = new QVBoxLayout(overlay_);
    ol->setContentsMargins(8, 8, 8, 8);
    auto* overlayScroll = new QScrollArea(overlay_);
    overlayScroll->setWidgetResizable(true);
    overlayScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* overlayBox = new QWidget(overlayScroll);
    overlayBox->setObjectName(QStringLiteral("linesBox"));
    overlayBox->setStyleSheet(QStringLiteral("QWidget#linesBox { background: white; }"));
    overlayLines_ = new QVBoxLayout(overlayBox);
    overlayLines_->setContentsMargins(0, 0, 0, 0);
    overlayLines_->setSpacing(0);
    overlayLines_->addStretch(1);
    overlayScroll->setWidget(overlayBox);
    ol->addWidget(overlayScroll, 1);
    overlaySplit_ = smallButton(
        {}, [this]() { state_->runAction("splitBill"); }, overlay_);
    overlaySplit_->setStyleSheet(overlaySplit_->styleSheet() +
                                 QStringLiteral("QPushButton { background: #febf01; font-weight: 700; border: none; }"));
    ol->addWidget(overlaySplit_);
    overlay_->hide();
}

void PaymentPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The contents are made anew when the orientation flips. The three fitting steps below run on
    // every resize, as they depend on the exact size.
    if (portrait() != lastPortrait_) {
        lastPortrait_ = portrait();
        refresh();
    }
    sizeKeypadCard();
    placeOverlay();
    fitActions();
}

void PaymentPage::sizeKeypadCard() {
    // The card takes 70 % of the height and 37 % of the width (the whole payment side in portrait), but
    // never less than its keys need to stay 44 px high. Only its largest size follows the window, so it
    // never holds the window larger than the screen it is on.
    const int w = portrait() ? QWIDGETSIZE_MAX : std::max(static_cast<int>(width() * 0.37), 300);
    // A landscape page of 1280 by 800 gives a largest size of 473 by 560. At 1024 by 600 the width
    // is 378, and 70 % of the height falls short, so 450 is used. That floor lies above the
    // minimum of 440, so the two limits cannot cross.
    const int h = std::max(static_cast<int>(height() * 0.7), 450);
    keypadCard_->setMinimumSize(280, 440);
    keypadCard_->setMaximumSize(w, h);
}

// Runs after a resize, after the selection is redrawn and once more when the new layout has
// settled, so it must give the same result when repeated.
void PaymentPage::placeOverlay() {
    // In landscape the box stands over the top of the tender panel, whose figures move below it.
    const int top = overlay_->isVisible() && !portrait() ? overlay_->height() + 16 : 10;
    tenderPanel_->layout()->setContentsMargins(16, top, 16, 10);
    // With the box hidden, the margin set above has already moved the panel back to its usual 10.
    if (!overlay_->isVisible()) return;
    // As tall as its lines need, at most 500 by 500.
    int rows = 0;
    // The closing stretch holds no widget and adds nothing to the sum.
    for (int i = 0; i < overlayLines_->count(); ++i)
        if (QWidget* row = overlayLines_->itemAt(i)->widget()) rows += row->minimumHeight();
    // Half the content less 16, held between 260 and 500: a content 800 wide gives 384, one of
    // 1280 is cut from 624 to 500.
    const int w = std::min(500, std::max(260, content_->width() / 2 - 16));
    // Two plain lines ask for 96, to which the split key's minimum height and 32 for margins are
    // added. A longer list is cut off at the limit and scrolls inside the box.
    const int h = std::min({500, content_->height() - 16, rows + overlaySplit_->minimumHeight() + 32});
    // In portrait it stands over the ticket column: at the bottom, so the first lines stay readable.
    const int y = portrait() ? std::max(8, totalsBox_->mapTo(content_, QPoint(0, 0)).y() - h - 8) : 8;
    overlay_->setGeometry(content_->width() - w - 8, y, w, h);
    // Brings the box in front of the columns, which are its siblings.
    overlay_->raise();
    // Set again with the new height, as the margin above used the old one. The box starts at 8 and
    // ends at h + 8, so the figures begin 8 pixels below it.
    if (!portrait()) tenderPanel_->layout()->setContentsMargins(16, h + 16, 16, 10);
}

void PaymentPage::refresh() {
    PaymentScreenState& st = *state_;
    body_->setCurrentIndex(st.isLoading() ? 0 : 1);
    const bool port = portrait();
    // Landscape shows both sides; in portrait the state decides which is seen.
    ticketColumn_->setVisible(!port || st.showOrders());
    paymentSide_->setVisible(!port || st.showPayment());
    paymentSide_->setCurrentIndex(st.showKeypad() ? 1 : 0);
    // A running tender locks the panel, the keypad card, Back and the ticket column. The action
    // buttons and the split key of the selection box are locked in their own refresh methods.
    const bool idle = !st.tendering();
    tenderPanel_->setEnabled(idle);
    keypadCard_->setEnabled(idle);
    back_->setEnabled(idle);
    ticketColumn_->setEnabled(idle);
    refreshActions();
    refreshTicketColumn();
    refreshTenderPanel();
    refreshKeypadCard();
    refreshOverlay();
    sizeKeypadCard();
}

void PaymentPage::refreshActions() {
    // The bar is made anew on each refresh, because the actions, their captions and the cart's
    // count depend on the state and the orientation.
    clearLayout(actions_);
    actions_->addStretch(1);
    const bool idle = !state_->tendering();
    // A first limit of a fifth of the page but at least 120 pixels, so 160 on a page 800 wide.
    // fitActions at the end sets the final text.
    const int maxCaption = std::max(120, width() / 5);
    for (const ScreenAction& a : state_->actions(portrait())) {
        QPushButton* b = nullptr;
        if (a.id == "menu") {
            // Copied into the click handler, which is still in use after this loop has moved on.
            auto entries = a.menu;
            b = new QPushButton(QStringLiteral("⋮"));
            b->setObjectName(QStringLiteral("barAction"));
            b->setMinimumWidth(48);
            connect(b, &QPushButton::clicked, this, [this, b, entries]() {
                auto* menu = new QMenu(this);
                // The menu is opened with popup, which returns at once, so it cannot be a local
                // object and has to delete itself when closed.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->setStyleSheet(QStringLiteral("QMenu { font-size: 18px; } QMenu::item { padding: 12px 24px; }"));
                for (const auto& e : entries) {
                    const std::string id = e.id;
                    QAction* act = menu->addAction(asShown(qs(e.caption)), this, [this, id]() { state_->runAction(id); });
                    act->setEnabled(e.enabled);
                }
                menu->popup(b->mapToGlobal(QPoint(0, b->height())));
            });
        } else {
            const std::string id = a.id;
            QString caption = qs(a.caption);
            if (a.id == "cart") caption = QStringLiteral("🛒 Cart");
            if (a.id == "selectionDiscount") caption = QStringLiteral("↓ Discount");
            if (a.id == "cart") {
                b = new CartButton(caption, a.badge);
            } else {
                b = new QPushButton;
                b->setObjectName(QStringLiteral("barAction"));
            }
            b->setText(asShown(b->fontMetrics().elidedText(caption, Qt::ElideRight, maxCaption)));
            b->setToolTip(caption);
            // Holds the full caption for fitActions, which cannot use the button's text because
            // that may already be shortened. The menu button has no such property and is therefore
            // left out of the fitting.
            b->setProperty("caption", caption);
            connect(b, &QPushButton::clicked, this, [this, id]() { state_->runAction(id); });
        }
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(idle);
        actions_->addWidget(b);
    }
    fitActions();
}

void PaymentPage::fitActions() {
    // Five captions at the bar's own size need more than an 800-pixel screen leaves beside Back: a squeezed
    // button cuts its caption ("urcharge"). First a smaller type and padding, then each caption shortened
    // with an ellipsis to its share of the bar.
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < actions_->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(actions_->itemAt(i)->widget()); b && b->property("caption").isValid())
            buttons.push_back(b);
    if (buttons.empty()) return;
    const int spacing = actions_->spacing();
    // What the page has left after the strip, the right margin, Back and two gaps.
    const int avail = width() - kStripReserve - 8 - back_->sizeHint().width() - 2 * spacing;
    // Width of the row at a given type size and padding. Five captions of 80 pixels at padding 12
    // need 5 x 110 plus four gaps of 6, together 574.
    auto needed = [&](int px, int pad) {
        QFont f = font();
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        int sum = spacing * static_cast<int>(buttons.size() - 1);
        for (QPushButton* b : buttons) sum += fm.horizontalAdvance(b->property("caption").toString()) + 2 * pad + 6;
        return sum;
    };
    const bool compact = needed(17, 12) > avail;
    const int px = compact ? 15 : 17, pad = compact ? 6 : 12;
    QFont f = font();
    f.setPixelSize(px);
    const QFontMetrics fm(f);
    // Text width left for one caption if the row is shared evenly. With 500 available, five
    // buttons and the compact padding, the gaps leave 476, a fifth is 95, and 77 remain after
    // padding and border.
    const int share = (avail - spacing * static_cast<int>(buttons.size() - 1)) / static_cast<int>(buttons.size()) - 2 * pad - 6;
    // Measured again at the chosen size, so captions that fit in the smaller type are not
    // shortened.
    const bool elide = needed(px, pad) > avail;
    for (QPushButton* b : buttons) {
        // An empty sheet takes the button back to the page's own style after a compact spell, for
        // instance when the window has been widened.
        b->setStyleSheet(compact ? QStringLiteral("font-size: %1px; padding: 0 %2px;").arg(px).arg(pad) : QString());
        const QString caption = b->property("caption").toString();
        b->setText(asShown(elide ? fm.elidedText(caption, Qt::ElideRight, std::max(share, 24)) : caption));
    }
}

void PaymentPage::refreshTicketColumn() {
    PaymentScreenState& st = *state_;
    // The cast relies on build having created header_ and invoice_ as ElidedLabel.
    static_cast<ElidedLabel*>(header_)->setFullText(qs(st.headerText()));
    time_->setText(qs(st.createdTimeText()));
    static_cast<ElidedLabel*>(invoice_)->setFullText(QStringLiteral("Invoice : #") + qs(st.ticketId()));
    sort_->setChecked(st.sortType() == sort::ASCEDING);
    sort_->setText(QStringLiteral("A↓Z"));

    // The lines are made again only when they or the selection changed, not on every keypad key.
    QString key;
    // Joins the values of each line into one text; a line could give "a1:2:3.5:0:Tea:0:1;", ending
    // with its selected count. Anything new that LineRow draws needs a place here too, or a change
    // to it would leave the old row standing.
    for (const OrderModel& l : st.orderList())
        key += qs(l.id.value_or("")) + QLatin1Char(':') + QString::number(l.count) + QLatin1Char(':') + QString::number(l.tempRate) +
               QLatin1Char(':') + QString::number(l.modifiers.size()) + QLatin1Char(':') + qs(l.menu.name) + QLatin1Char(':') +
               QString::number(l.voidItem) + QLatin1Char(':') + QString::number(st.getCount(l.id.value_or(""))) + QLatin1Char(';');
    if (key != linesKey_) {
        linesKey_ = key;
        rebuildLines();
    }

    // Unlike the lines, the totals are few and are simply made again each time.
    clearLayout(totals_);
    const PaymentFigures f = st.figures();
    int row = 0;
    auto add = [&](const QString& name, double amount) {
        totals_->addWidget(label(name, QStringLiteral("font-size: 16px; color: #444;")), row, 0);
        totals_->addWidget(label(shownMoney(amount), QStringLiteral("font-size: 16px;")), row, 1, Qt::AlignRight);
        ++row;
    };
    // Paid, surcharge, discount and gratuity get a row only when above zero. Tax and total stand
    // below them in any case, captions in one row and amounts in the next, which is why the row
    // number is counted along.
    if (st.paidAmount() > 0) add(QStringLiteral("Paid"), st.paidAmount());
    if (st.surchargePercent() > 0) add(QStringLiteral("Surcharge"), f.surchargeAmount());
    if (st.discountPercent() > 0) add(QStringLiteral("Discount"), f.discountAmount());
    if (st.gratuityPercent() > 0) add(QStringLiteral("Gratuity"), f.gratuityAmount());
    totals_->addWidget(label(QStringLiteral("Tax"), QStringLiteral("font-size: 15px; color: #666;")), row, 0);
    totals_->addWidget(label(QStringLiteral("Total"), QStringLiteral("font-size: 15px; color: #666;")), row, 1, Qt::AlignRight);
    ++row;
    totals_->addWidget(label(shownMoney(f.taxAmount()), QStringLiteral("font-size: 17px;")), row, 0);
    auto* total = label(shownMoney(f.total()), QStringLiteral("font-size: 26px; font-weight: 800;"));
    total->setObjectName(QStringLiteral("total"));
    totals_->addWidget(total, row, 1, Qt::AlignRight);
}

void PaymentPage::rebuildLines() {
    PaymentScreenState& st = *state_;
    clearLayout(lines_);
    for (const OrderModel& l : st.orderList()) {
        const std::string id = l.id.value_or("");
        // The selected count is rounded down, so 1.5 is marked as 1, and 0.5 becomes 0 and leaves
        // the row unmarked. The handlers keep the line's id and not a reference into the list,
        // which may have changed by the time of the tap.
        lines_->addWidget(new LineRow(
            l, std::floor(st.getCount(id)), [this, id]() { state_->selectOrder(id); }, nullptr,
            [this, id]() { state_->moreOptionsLong(id); }));
    }
    lines_->addStretch(1);
}

void PaymentPage::refreshTenderPanel() {
    PaymentScreenState& st = *state_;
    splitBox_->setVisible(!st.splitPayments().empty());
    clearLayout(splitButtons_);
    auto* grid = splitButtons_;
    // One column per 130 pixels and no fewer than two, so a side 768 wide takes five.
    const int cols = std::max(2, paymentSide_->width() / 130);
    for (size_t i = 0; i < st.splitPayments().size(); ++i) {
        const PaymentSplitModel& p = st.splitPayments()[i];
        // The key remembers the part's position; it is made again on each refresh, so the position
        // matches the list it was drawn from.
        auto* b = smallButton(shownMoney(p.splitted_value), [this, i]() { state_->toggleSplitPart(i); });
        // Paid is tested first, so a part that is both paid and selected is shown as paid and
        // cannot be toggled.
        if (p.paid) {
            b->setEnabled(false);
            b->setStyleSheet(b->styleSheet() +
                             QStringLiteral("QPushButton:disabled { background: rgba(67, 160, 71, 0.5); color: #1b5e20; }"));
        } else if (p.selected) {
            b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton { background: #ff8100; color: white; font-weight: 700; }"));
        }
        // With five columns, the part at index 7 lands in row 1, column 2.
        grid->addWidget(b, static_cast<int>(i) / cols, static_cast<int>(i) % cols);
    }
    tendered_->setText(qs(st.tenderedText()));
    due_->setText(qs(st.dueText()));

    clearLayout(panelKeys_);
    auto* keys = panelKeys_;
    // Between two and four columns: a width of 768 would allow five and gets four, and 250 would
    // allow one and gets two.
    const int kc = std::max(2, std::min(4, paymentSide_->width() / 150));
    int i = 0;
    for (const PanelKey& k : st.panelKeys()) {
        const std::string id = k.id;
        keys->addWidget(smallButton(qs(k.caption), [this, id]() { state_->pressPanelKey(id); }), i / kc, i % kc);
        ++i;
    }
}

void PaymentPage::refreshKeypadCard() {
    PaymentScreenState& st = *state_;
    keypadCard_->draw(st.paymentType(), st.tenderedText());
    keypadSelected_->setVisible(!st.selection().empty());
    keypadSelected_->setText(qs(st.currency() + st.selectedAmount()));
    // The text "0" stands for no split amount, and the key then shows its name; any other text is
    // shown as it is.
    splitKey_->setText(st.splitAmount() == "0" ? QStringLiteral("Split") : qs(st.splitAmount()));
}

void PaymentPage::refreshOverlay() {
    PaymentScreenState& st = *state_;
    // In portrait the box belongs to the ticket side and disappears when the payment side is
    // shown.
    const bool show = !st.selection().empty() && !st.isLoading() && (!portrait() || st.showOrders());
    overlay_->setVisible(show);
    if (!show) {
        // Called for a hidden box as well, so the tender panel loses the top margin that made room
        // for it.
        placeOverlay();
        return;
    }
    clearLayout(overlayLines_);
    for (const LineSelection& s : st.selection()) {
        // The copy carries the chosen quantity as its count, so the row shows the amount of the
        // chosen part: two out of five at a rate of 3 read 2 and 6.
        OrderModel copy = s.line.withCount(s.quantity);
        // No highlight and no tap action, as these rows are just for reading; the arrow cursor
        // replaces the hand the row sets for itself.
        auto* row = new LineRow(copy, 0, {});
        row->setCursor(Qt::ArrowCursor);
        overlayLines_->addWidget(row);
    }
    overlayLines_->addStretch(1);
    overlaySplit_->setText(QStringLiteral("Split ") + shownMoney(st.selectionSplittable()));
    overlaySplit_->setEnabled(!st.tendering());
    placeOverlay();
    // Once the new arrangement has been laid out, where the totals stand is known.
    QTimer::singleShot(0, this, [this]() { placeOverlay(); });
}

// The texts are taken by value because a coroutine keeps its own copies while it waits; a
// reference could outlive what it points to.
QCoro::Task<std::optional<std::string>> PaymentPage::cashKeypad(std::string title, std::string amount) {
    // An earlier prompt still open is ended without an answer, so the coroutine waiting on it is
    // released before the new dialog takes its place.
    if (prompt_) prompt_->finish(std::nullopt);
    auto* d = new CashKeypadDialog(this, title, amount);
    prompt_ = d;
    // No member of the page is used once this wait is over; the result is just passed on, and an
    // empty one means that nothing was answered.
    std::optional<std::string> typed = co_await d->answer();
    co_return typed;
}

// Replaces an open prompt in the same way as cashKeypad and hands back the typed text as it is,
// leaving it to the caller to read it as a number.
QCoro::Task<std::optional<std::string>> PaymentPage::splitCount() {
    if (prompt_) prompt_->finish(std::nullopt);
    auto* d = new SplitCountDialog(this);
    prompt_ = d;
    std::optional<std::string> typed = co_await d->answer();
    co_return typed;
}

QCoro::Task<std::optional<int64_t>> PaymentPage::selectNumber() {
    if (prompt_) prompt_->finish(std::nullopt);
    auto* d = new NumberSelectionDialog(this);
    prompt_ = d;
    std::optional<std::string> typed = co_await d->answer();
    NumberSelection n;
    // The text is played back one character at a time into a fresh NumberSelection, "12" as "1"
    // and then "2", so turning it into a number is left to that class. Without an answer no key is
    // played, and the result is that of an untouched selection.
    for (char c : typed.value_or(std::string())) n.key(std::string(1, c));
    co_return n.result();
}

}  // namespace vorn::ui
