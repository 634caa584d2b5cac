/*
 * Draws the payment of a freely typed amount from a state object. An outer stack switches between
 * a loading page and the content, an inner one between the tender panel and the keypad card. Keys
 * call the state, the state signals a change, and refresh copies its values back into the widgets.
 * The state must exist before the widgets, because the tender keys and the keypad card are bound
 * to it while they are built.
 */
#include "payments/ui/PaymentFlowPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "payments/ui/TenderKeypadCard.h"
#include "payments/ui/TenderKeys.h"
#include "shared/ui/PaymentKeys.h"

namespace vorn::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* caption(const QString& text, const QString& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

const QString kPageStyle = QStringLiteral(
    "QWidget#paymentFlowPage { background: #f5f5f7; }"
    "QFrame#flowBar { background: white; border-bottom: 1px solid #e0e0e5; }"
    "QFrame#flowKeypad { background: white; border-radius: 16px; border: 1px solid #e0e0e5; }"
    "QScrollArea { border: none; background: transparent; }"
    "QWidget#flowPanel, QStackedWidget#flowBody { background: transparent; }");

}  // namespace

PaymentFlowPage::PaymentFlowPage(const PaymentServices& services, PaymentProgram& program, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent) {
    // Filled by position. The last three stand in another order than in PaymentPage: here
    // payItNow, razorpay, vouchers, there vouchers, payItNow, razorpay.
    PaymentFlowState::Services s{services.pref,    services.clock,    services.nav,     services.dialogs, services.gate,
                                 program.data,     program.terminals, program.printing, program.feedback, services.routes,
                                 program.payItNow, program.razorpay,  program.vouchers};
    std::optional<std::string> customerId;
    // The arguments are tested for being an object before a value is asked of them by name. A
    // missing customer id, or one that is not text, leaves the customer unset.
    if (entry.args.is_object() && entry.args.value("customerId", Json()).is_string())
        customerId = entry.args["customerId"].get<std::string>();
    state_ = PaymentFlowState::create(std::move(s), customerId, entry.id);
    setObjectName(QStringLiteral("paymentFlowPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kPageStyle);
    build();
    // Connected after build, since refresh writes to widgets that build creates.
    connect(state_.get(), &PaymentFlowState::changed, this, &PaymentFlowPage::refresh);
    refresh();
    // Queued, so loading starts from the event loop after this constructor has returned. The
    // lambda shares ownership of the state, and the page as context drops the call if it is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [st = state_]() { st->loadData(); }, Qt::QueuedConnection);
}

PaymentFlowPage::~PaymentFlowPage() {
    // The signal is cut before the state is disposed of: a change announced during disposal would
    // otherwise run refresh on a page that is being destroyed. As the state is shared, it may
    // outlive the page.
    disconnect(state_.get(), nullptr, this, nullptr);
    state_->dispose();
}

QPushButton* PaymentFlowPage::button(const QString& text) const { return shownButton(*this, text); }

void PaymentFlowPage::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("flowBar"));
    auto* barRow = new QHBoxLayout(bar);
    // The left margin keeps the Back key clear of the window's own strip, as in pageBar.
    barRow->setContentsMargins(kStripReserve, 6, 8, 6);
    back_ = new QPushButton(QStringLiteral("‹ Back"), bar);
    back_->setMinimumSize(96, 48);
    back_->setFocusPolicy(Qt::NoFocus);
    back_->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 48px; padding: 0 14px; border-radius: 8px; font-size: 17px;"
                       " border: 1px solid #c7c7cc; background: white; }"
                       "QPushButton:disabled { color: #a0a0a0; }"));
    connect(back_, &QPushButton::clicked, this, [this]() { state_->back(); });
    markBackKey(back_);
    barRow->addWidget(back_);
    barRow->addStretch(1);
    root->addWidget(bar);

    body_ = new QStackedWidget(this);
    body_->setObjectName(QStringLiteral("flowBody"));
    root->addSpacing(20);
    root->addWidget(body_, 1);
    // The order of adding sets the indexes refresh uses: the loading page is 0 and the panels are
    // 1. Inside the panels, the tender panel is 0 and the keypad card 1.
    body_->addWidget(loadingPage(body_));

    panels_ = new QStackedWidget(body_);
    body_->addWidget(panels_);

    // --- the tender panel ---
    auto* scroll = new QScrollArea(panels_);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tenderPanel_ = new QWidget(scroll);
    tenderPanel_->setObjectName(QStringLiteral("flowPanel"));
    // Keeps the viewport from filling itself, so the page's grey shows through behind the panel.
    scroll->viewport()->setAutoFillBackground(false);
    auto* pl = new QVBoxLayout(tenderPanel_);
    pl->setContentsMargins(16, 0, 16, 10);
    pl->setSpacing(8);
    pl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pl->addWidget(caption(QStringLiteral("Tendered Amount"), QStringLiteral("font-size: 25px; color: #777;"), tenderPanel_));
    tendered_ = caption({}, QStringLiteral("font-size: 50px; font-weight: 500;"), tenderPanel_);
    tendered_->setObjectName(QStringLiteral("tendered"));
    pl->addWidget(tendered_);
    pl->addWidget(caption(QStringLiteral("Total Amount to Pay"), QStringLiteral("font-size: 25px; color: #777;"), tenderPanel_));
    pl->addSpacing(45);
    auto* types = new QHBoxLayout;
    types->setSpacing(8);
    types->addStretch(1);
    // The width limit applies to the one key that addTenderKeys hands back; the stretches on both
    // sides keep the row centred.
    addTenderKeys(*state_, types, tenderPanel_)->setMaximumWidth(145);
    types->addStretch(1);
    pl->addLayout(types);
    pl->addWidget(caption(QStringLiteral("Quick Cash Payments"), QStringLiteral("font-size: 16px; color: #555;"), tenderPanel_));
    auto* quick = new QHBoxLayout;
    quick->setSpacing(8);
    quick->addStretch(1);
    addQuickCashKeys(*state_, quick, tenderPanel_);
    quick->addStretch(1);
    pl->addLayout(quick);
    auto* more = new QHBoxLayout;
    more->setSpacing(8);
    more->addStretch(1);
    customer_ = new PaymentTypeButton2(
        QStringLiteral("Customer"), [this]() { state_->selectCustomer(); }, tenderPanel_);
    customer_->setObjectName(QStringLiteral("customerKey"));
    // This limit is also the measure by which refresh shortens the customer's name.
    customer_->setMaximumWidth(220);
    more->addWidget(customer_);
    more->addWidget(new PaymentTypeButton2(
        QStringLiteral("Drawer"), [this]() { state_->openDrawer(); }, tenderPanel_));
    more->addStretch(1);
    pl->addLayout(more);
    pl->addStretch(1);
    scroll->setWidget(tenderPanel_);
    panels_->addWidget(scroll);

    // --- the keypad card ---
    auto* holder = new QWidget(panels_);
    auto* hl = new QHBoxLayout(holder);
    hl->setContentsMargins(8, 0, 8, 8);
    auto* card = new TenderKeypadCard(*state_, 40, holder);
    card->setObjectName(QStringLiteral("flowKeypad"));
    card->setMinimumSize(280, 400);
    card->setMaximumWidth(460);
    keypadCard_ = card;
    hl->addStretch(1);
    hl->addWidget(card, 4);
    hl->addStretch(1);
    panels_->addWidget(holder);
}

void PaymentFlowPage::refresh() {
    const PaymentFlowState& st = *state_;
    body_->setCurrentIndex(st.isLoading() ? 0 : 1);
    panels_->setCurrentIndex(st.showKeypad() ? 1 : 0);
    // While a tender is running, the panel, the keypad card and Back are disabled together, so no
    // second tender and no way out can be started from these keys.
    const bool idle = !st.tendering();
    tenderPanel_->setEnabled(idle);
    keypadCard_->setEnabled(idle);
    back_->setEnabled(idle);
    // The panel and the keypad card get the same text, so the amount does not change when the
    // stack switches between them.
    tendered_->setText(qs(st.tenderedText()));
    keypadCard_->draw(st.paymentType(), st.tenderedText());
    const QString name = qs(st.customerLabel());
    customer_->setToolTip(name);
    // With the limit of 220 the name may take 204 pixels, the other 16 being left for the key's
    // edges. The tooltip keeps the full name.
    customer_->setText(customer_->fontMetrics().elidedText(name, Qt::ElideRight, customer_->maximumWidth() - 16));
}

}  // namespace vorn::ui
