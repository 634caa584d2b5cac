/*
 * Shows the online orders fetched from the office for a chosen status and date range. A change of
 * status or dates goes into the list state and then through reload, whose coroutine shows a
 * spinner, lets the state fetch and puts a failure in the error label. The state's changed signal
 * drives rebuild, which redraws tiles, empty text and card from the state alone. Tapping a tile
 * selects the order and opens the accept route; when that route closes, the list is fetched again.
 * Both coroutines hold the page through a QPointer, since it may be closed while they wait.
 */
#include "orderlists/ui/OnlineOrdersPage.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/ui/BackKey.h"
#include "base/ui/WindowStrip.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "online/OnlineRoutes.h"
#include "orderlists/OrderListPorts.h"
#include "orderlists/ui/TicketLinesView.h"
#include "shared/ui/LookupViews.h"

namespace vorn::ui {

OnlineOrdersPage::OnlineOrdersPage(const OrderListServices& services, OrderListContext& context, int routeId, QWidget* parent)
    : QWidget(parent),
      services_(services),
      context_(context),
      routeId_(routeId),
      state_(std::make_unique<OnlineOrderListState>(context.data, services.pref, services.clock)) {
    setObjectName(QStringLiteral("ordersPage"));
    // A QWidget subclass paints a style sheet background only with this attribute; without it the
    // grey page colour would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "QWidget#ordersPage { background: #f5f5f7; } QLabel#ordersTitle { font-size: 24px; font-weight: 700; }"
        "QPushButton { min-height: 48px; font-size: 16px; padding: 0 12px; } QRadioButton { min-height: 44px; font-size: 15px; }"
        "QDateTimeEdit { min-height: 44px; } QFrame#ticketCard { background: white; border: 1px solid #e0e0e5; border-radius: 10px; }"
        "QLabel#listError { color: #c62828; font-size: 16px; }"));
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 6, 8, 6);
    auto* bar = new QHBoxLayout;
    // The column already has a left margin of 8, so the bar adds only the rest and its first key
    // starts exactly kStripReserve from the page's edge.
    bar->setContentsMargins(kStripReserve - 8, 0, 0, 0);
    auto* backKey = new QPushButton(QStringLiteral("Back"));
    markBackKey(backKey);
    auto* title = new QLabel(QStringLiteral("Pending Online Orders"));
    title->setObjectName(QStringLiteral("ordersTitle"));
    auto* settings = new QPushButton(QStringLiteral("Settings"));
    bar->addWidget(backKey);
    bar->addWidget(title, 1);
    bar->addWidget(settings);
    col->addLayout(bar);
    auto* top = new QHBoxLayout;
    for (const std::string& s : OnlineOrderListState::statuses()) {
        auto* r = new QRadioButton(QString::fromStdString(s));
        r->setLayoutDirection(Qt::RightToLeft);  // the label before its radio
        r->setChecked(s == state_->status());
        top->addWidget(r);
        radios_.emplace_back(s, r);
        // Choosing a status toggles two radios, the old one off and the new one on; testing on
        // keeps that to one reload. The connection comes after setChecked, so marking the initial
        // status does not start a fetch.
        connect(r, &QRadioButton::toggled, this, [this, s](bool on) {
            if (on && state_->setStatus(s)) reload();
        });
    }
    dates_ = new QWidget;
    auto* d = new QHBoxLayout(dates_);
    d->setContentsMargins(0, 0, 0, 0);
    startEdit_ = new QDateTimeEdit;
    endEdit_ = new QDateTimeEdit;
    for (QDateTimeEdit* e : {startEdit_, endEdit_}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        e->setMinimumDate(QDate(1900, 1, 1));
        e->setMaximumDate(QDate(2100, 1, 1));
    }
    d->addWidget(new QLabel(QStringLiteral("Start Date")));
    d->addWidget(startEdit_, 1);
    d->addWidget(new QLabel(QStringLiteral("To")));
    d->addWidget(new QLabel(QStringLiteral("End Date")));
    d->addWidget(endEdit_, 1);
    top->addWidget(dates_, 1);
    col->addLayout(top);
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("listError"));
    error_->setWordWrap(true);
    error_->hide();
    col->addWidget(error_);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    tiles_ = new SelectorScreen(context.data);
    empty_ = new QLabel;
    empty_->setAlignment(Qt::AlignCenter);
    // Tiles and empty text share this place with equal stretch; rebuild shows one of them, or
    // neither while a first fetch runs.
    left->addWidget(tiles_, 1);
    left->addWidget(empty_, 1);
    body->addLayout(left, 60);
    card_ = new QFrame;
    card_->setObjectName(QStringLiteral("ticketCard"));
    auto* cc = new QVBoxLayout(card_);
    cardTitle_ = new QLabel;
    cardTitle_->setWordWrap(true);
    // The title's own width is ignored, so a long customer name wraps within the card's 40 parts
    // of 100 and does not push the tiles aside.
    cardTitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cc->addWidget(cardTitle_);
    lines_ = new TicketLinesView;
    cc->addWidget(lines_, 1);
    body->addWidget(card_, 40);
    col->addLayout(body, 1);

    connect(backKey, &QPushButton::clicked, this, [this]() { services_.nav.close(routeId_); });
    connect(settings, &QPushButton::clicked, this, [this]() { services_.nav.open(routes::kOnlineOrderSettings); });
    connect(tiles_, &SelectorScreen::ticketTapped, this, [this](const TicketsObject& t) {
        // openAccept takes its order from the state's selection, so the click has to reach the
        // state first.
        state_->ticketClicked(t.ticketId);
        openAccept(services_, this);
    });
    // Connected once all the widgets that rebuild touches exist, and before initialize(), so that
    // a change signalled from there is drawn.
    connect(state_.get(), &OnlineOrderListState::changed, this, &OnlineOrdersPage::rebuild);
    state_->initialize();
    // The fields are filled before their signals are connected. Otherwise setting the start would
    // run dateChanged, which would copy the still unfilled end field over state_->end and start an
    // extra fetch.
    startEdit_->setDateTime(state_->start);
    endEdit_->setDateTime(state_->end);
    auto dateChanged = [this]() {
        state_->start = startEdit_->dateTime();
        state_->end = endEdit_->dateTime();
        reload();
    };
    connect(startEdit_, &QDateTimeEdit::dateTimeChanged, this, dateChanged);
    connect(endEdit_, &QDateTimeEdit::dateTimeChanged, this, dateChanged);
    reload();
}

// Compares the exact status text and returns null for a status that has no radio.
QRadioButton* OnlineOrdersPage::statusChoice(const std::string& status) const {
    for (const auto& [s, r] : radios_)
        if (s == status) return r;
    return nullptr;
}

// Clears the last failure first, so an old message does not stand beside a new answer. The fetch
// itself runs on after this returns.
void OnlineOrdersPage::reload() {
    error_->hide();
    load(services_, context_, this);
}

// The services are taken by value, so the copy in the coroutine's frame can still close the
// spinner when the page has gone. The context is only a reference and must outlive the fetch. The
// spinner's id is local, so overlapping loads each close their own.
QCoro::Task<void> OnlineOrdersPage::load(OrderListServices s, OrderListContext& c, QPointer<OnlineOrdersPage> self) {
    if (!self) co_return;
    const int spinner = s.dialogs.showLoadingDialog("Fetching the online orders");
    // The state belongs to the page and dies with it; the QPointer lets the fetch notice that.
    QPointer<OnlineOrderListState> state = self->state_.get();
    Status st = co_await OnlineOrderListState::load(state, c.office);
    // The spinner closes whatever the answer.
    s.nav.close(spinner);
    if (!self) co_return;
    if (!st) {
        self->error_->setText(QString::fromStdString(st.error().message) +
                              QStringLiteral(" Check the connection, then choose the status again."));
        self->error_->show();
    }
}

QCoro::Task<void> OnlineOrdersPage::openAccept(OrderListServices s, QPointer<OnlineOrdersPage> self) {
    const OnlineOrderEntry* sel = self->state_->selected();
    if (!sel) co_return;
    QString route = routes::kOnlineOrderAccept;
    // The order is copied into the arguments before the wait. sel is not used after it, because a
    // reload may replace the entries meanwhile.
    Json args{{"order", sel->raw}, {"status", sel->ticket.onlineStatus.value_or("")}};
    RouteResult r = co_await s.nav.push(std::move(route), std::move(args));
    (void)r;
    // The order may have been accepted or rejected meanwhile.
    if (self) self->reload();
}

// Redraws everything from the state, so it can run at any time and in any order with the fetches.
void OnlineOrdersPage::rebuild() {
    dates_->setVisible(state_->datesShown());
    const auto tickets = state_->tickets();
    tiles_->setVisible(!tickets.empty());
    empty_->setVisible(tickets.empty() && !state_->loading());
    empty_->setText(state_->emptyText());
    // Orders fetched here are not stored: their tiles show 0.00 without reading lines that are not there.
    std::map<std::string, int64_t> none;
    // One zero for each ticket id, so that every tile finds its amount in the map.
    for (const auto& t : tickets) none[t.ticketId] = 0;
    tiles_->setTickets(tickets, state_->selectedId(), false, none);
    const OnlineOrderEntry* sel = state_->selected();
    card_->setVisible(sel != nullptr);
    if (sel) {
        QString head = QString::fromStdString(sel->ticket.ticketType) + QStringLiteral(" · ") +
                       QString::fromStdString(sel->ticket.onlineStatus.value_or(""));
        if (sel->ticket.customer) head = QString::fromStdString(sel->ticket.customer->name) + QStringLiteral("\n") + head;
        // The card warns when lines have no matching product; with two such lines it reads "2
        // line(s) name a product...".
        if (!sel->missingLines.empty())
            head += QStringLiteral("\n%1 line(s) name a product this terminal does not have: download the menu before accepting.")
                        .arg(sel->missingLines.size());
        cardTitle_->setText(head);
        // The two empty arguments are the tap test and the unit count that PaidCard passes here:
        // these lines are only for reading.
        lines_->setLines(sel->lines, {}, {}, sel->missingLines);
    }
}

// Closes this page's own route by id, as the Back key does, so another route on top is not closed
// by mistake.
void OnlineOrdersPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        services_.nav.close(routeId_);
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace vorn::ui
