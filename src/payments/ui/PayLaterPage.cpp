/*
 * Shows tickets waiting to be paid as a column of tiles beside a card with the chosen ticket's
 * lines and amount due. The state object holds the tickets, the selection and the search texts;
 * searching, choosing and going back change that state and then redraw the page from it through
 * refresh. The constructor has to build the widgets before it loads the tickets, because refresh
 * touches both panes. Paying and leaving go through the navigator.
 */
#include "payments/ui/PayLaterPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/ShownMoney.h"
#include "core/Money.h"
#include "data/CartAmounts.h"
#include "data/DatabaseController.h"
#include "payments/PayLaterSearch.h"
#include "payments/PaymentAmounts.h"
#include "payments/PaymentRoutes.h"
#include "payments/ui/PageBar.h"

namespace vorn::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The layout item is deleted here, but its widget is hidden and left to the event loop: the tile
// whose click led to this redraw is still inside its own signal, and deleting it at once would
// pull it away from under the call.
void clearLayout(QLayout* lay) {
    while (QLayoutItem* item = lay->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QLineEdit* input(const QString& hint, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(hint);
    // The hint doubles as the object name that field() searches for, so rewording a hint also
    // changes the name callers must pass.
    e->setObjectName(hint);
    e->setMinimumHeight(48);
    e->setMinimumWidth(80);
    e->setStyleSheet(QStringLiteral("QLineEdit { font-size: 17px; padding: 0 8px; border: 1px solid #c7c7cc; border-radius: 8px; }"));
    return e;
}

// The five values go in by position, surcharge before discount; swapping two of them would compile
// and give a wrong amount due.
double dueOf(const TicketsObject& t) { return PaymentFigures{t.subtotal, t.surcharge, t.discount, t.gratuity, t.paid}.due(); }

}  // namespace

PayLaterPage::PayLaterPage(const PaymentServices& services, PaymentProgram& program, int routeId, QWidget* parent)
    : QWidget(parent), services_(services), program_(program), routeId_(routeId) {
    setObjectName(QStringLiteral("page"));
    // A QWidget subclass paints the background of its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    pageBar(this, root, QStringLiteral("Pay Later"), [this]() { back(); });

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root->addLayout(body, 1);

    listPane_ = new QWidget(this);
    auto* ll = new QVBoxLayout(listPane_);
    ll->setContentsMargins(12, 10, 12, 6);
    auto* searchBar = new QWidget(listPane_);
    auto* sb = new QGridLayout(searchBar);
    sb->setContentsMargins(0, 0, 0, 0);
    start_ = input(QStringLiteral("Start Date"), searchBar);
    end_ = input(QStringLiteral("End Date"), searchBar);
    customer_ = input(QStringLiteral("Customer"), searchBar);
    auto* to = new QLabel(QStringLiteral("To"), searchBar);
    to->setStyleSheet(QStringLiteral("font-size: 17px;"));
    auto* go = pageKey(QStringLiteral("Search"), searchBar);
    connect(go, &QPushButton::clicked, this, [this]() { search(); });
    sb->addWidget(start_, 0, 0);
    sb->addWidget(to, 0, 1);
    sb->addWidget(end_, 0, 2);
    // The customer field spans the three columns of start date, "To" and end date, which leaves
    // the fourth column to the search key.
    sb->addWidget(customer_, 1, 0, 1, 3);
    sb->addWidget(go, 1, 3);
    sb->setColumnStretch(0, 1);
    sb->setColumnStretch(2, 1);
    ll->addWidget(searchBar);
    auto* scroll = new QScrollArea(listPane_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tileBox = new QWidget(scroll);
    tiles_ = new QVBoxLayout(tileBox);
    tiles_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(tileBox);
    ll->addWidget(scroll, 1);
    empty_ = new QLabel(QStringLiteral("No tickets are waiting to be paid later."), listPane_);
    empty_->setWordWrap(true);
    empty_->setStyleSheet(QStringLiteral("font-size: 17px; color: #666;"));
    ll->addWidget(empty_);
    // The stretches 60 and 40 share the width while both panes are shown; when refresh hides one,
    // the other takes the whole row.
    body->addWidget(listPane_, 60);

    cardPane_ = new QWidget(this);
    cardPane_->setStyleSheet(QStringLiteral("QWidget#payLaterCard { background: white; border-left: 1px solid #e0e0e5; }"));
    cardPane_->setObjectName(QStringLiteral("payLaterCard"));
    cardPane_->setAttribute(Qt::WA_StyledBackground);
    auto* cl = new QVBoxLayout(cardPane_);
    cl->setContentsMargins(12, 10, 12, 6);
    cardHead_ = new QLabel(cardPane_);
    cardHead_->setWordWrap(true);
    cardHead_->setStyleSheet(QStringLiteral("font-size: 19px; font-weight: 700;"));
    cl->addWidget(cardHead_);
    auto* lineScroll = new QScrollArea(cardPane_);
    lineScroll->setWidgetResizable(true);
    lineScroll->setFrameShape(QFrame::NoFrame);
    auto* lineBox = new QWidget(lineScroll);
    lines_ = new QVBoxLayout(lineBox);
    lines_->setContentsMargins(0, 0, 0, 0);
    lineScroll->setWidget(lineBox);
    cl->addWidget(lineScroll, 1);
    cardTotal_ = new QLabel(cardPane_);
    cardTotal_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    cl->addWidget(cardTotal_);
    auto* payKey = pageKey(QStringLiteral("Pay"), cardPane_);
    // Appended after the shared sheet, these rules win over the earlier ones of the same selector,
    // while the more specific pressed and disabled looks stay.
    payKey->setStyleSheet(payKey->styleSheet() + QStringLiteral("QPushButton { background: #43a047; color: white; font-weight: 700; }"));
    connect(payKey, &QPushButton::clicked, this, [this]() { pay(); });
    cl->addWidget(payKey);
    body->addWidget(cardPane_, 40);

    state_.tickets = payLaterTickets(program_.data);
    // The first ticket is chosen at the start so the card has something to show in landscape. With
    // no tickets the selection stays unset and refresh hides the card.
    if (!state_.tickets.empty()) state_.selectedTicket = state_.tickets.front();
    refresh();
}

// Searches the whole widget tree below the page and gives null when no input has that name.
QLineEdit* PayLaterPage::field(const QString& name) const { return findChild<QLineEdit*>(name); }

// The three texts go into the state before the filter is run, as the filter is handed the state
// and not the input fields. The message of the result is shown after the redraw, whatever the
// search found.
void PayLaterPage::search() {
    state_.startDateField = start_->text().toStdString();
    state_.endDateField = end_->text().toStdString();
    state_.customerField = customer_->text().toStdString();
    const PayLaterSearch r = filterPayLater(program_.data, state_, services_.clock.timeZone());
    applySearch(state_, r);
    refresh();
    services_.dialogs.toast(r.message);
}

// The state is asked first: when it reports that it took the step back itself, the page stays and
// is redrawn; otherwise the route is closed.
void PayLaterPage::back() {
    if (state_.back()) {
        refresh();
        return;
    }
    services_.nav.close(routeId_);
}

// An index at or past the end is ignored, for example 3 when three tickets are listed.
void PayLaterPage::choose(size_t index) {
    if (index >= state_.tickets.size()) return;
    state_.select(state_.tickets[index]);
    refresh();
}

// Hands over the ticket's id, not the ticket. PaymentPage reads its arguments under these same two
// names, "ticketId" and "split".
void PayLaterPage::pay() {
    if (!state_.selectedTicket) return;
    services_.nav.open(routes::kPayment, Json{{"ticketId", state_.selectedTicket->ticketId}, {"split", false}});
}

void PayLaterPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Redraws on a change of orientation and not on every resize, since refresh makes all tiles
    // and lines anew. The remembered value starts as false, so a page first laid out upright is
    // redrawn here.
    if (portrait() != lastPortrait_) {
        lastPortrait_ = portrait();
        refresh();
    }
}

void PayLaterPage::refresh() {
    const bool port = portrait();
    listPane_->setVisible(state_.listShown(port));
    cardPane_->setVisible(state_.selectedTicket.has_value() && state_.ticketShown(port));
    empty_->setVisible(state_.tickets.empty());
    clearLayout(tiles_);
    for (size_t i = 0; i < state_.tickets.size(); ++i) {
        const TicketsObject& t = state_.tickets[i];
        // The short id is preferred; a ticket without one is shown under its full id.
        QString text = qs(t.shortId.value_or(t.ticketId));
        if (const std::string who = payLaterCustomer(program_.data, t); !who.empty()) text += QStringLiteral("  ·  ") + qs(who);
        text += QStringLiteral("  ·  ") + shownMoney(dueOf(t));
        auto* tile = pageKey(text, this);
        tile->setObjectName(QStringLiteral("payLaterTile"));
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);  // a long name never widens the list
        // In portrait the list and the card take turns, so there is no card beside the list for a
        // mark to point to.
        const bool marked = !port && state_.selectedTicket && state_.selectedTicket->ticketId == t.ticketId;
        if (marked)
            tile->setStyleSheet(tile->styleSheet() + QStringLiteral("QPushButton { border: 2px solid #ff8100; font-weight: 700; }"));
        // The tile keeps its position in the list, not the ticket, so the tiles must be made again
        // whenever the list changes.
        connect(tile, &QPushButton::clicked, this, [this, i]() { choose(i); });
        tiles_->addWidget(tile);
    }
    tiles_->addStretch(1);
    clearLayout(lines_);
    // Without a selection the card is already hidden, so its old heading and total may stay as
    // they are.
    if (!state_.selectedTicket) return;
    const TicketsObject& t = *state_.selectedTicket;
    cardHead_->setText(qs(t.shortId.value_or(t.ticketId)) + QStringLiteral("  ·  ") + qs(t.ticketType));
    for (const OrderModel& l : program_.data.tickets().getTickets(t.ticketId)) {
        // A count written as 2.00 is shown as 2, while 1.50 keeps its decimals.
        auto* row = new QLabel(QStringLiteral("%1 x %2").arg(qs(moneyText(l.count)).remove(QStringLiteral(".00")), qs(l.menu.name)) +
                                   QStringLiteral("   ") + shownMoney(cartTotal({l})),
                               this);
        row->setWordWrap(true);
        row->setMinimumHeight(36);
        row->setStyleSheet(QStringLiteral("font-size: 17px;") + (l.voidItem ? QStringLiteral(" color: #9e9e9e;") : QString()));
        lines_->addWidget(row);
    }
    lines_->addStretch(1);
    cardTotal_->setText(QStringLiteral("To pay ") + shownMoney(dueOf(t)));
}

}  // namespace vorn::ui
