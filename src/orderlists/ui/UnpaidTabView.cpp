/*
 * Shows open tickets as tiles with the selected ticket's card beside them, or one at a time in
 * portrait. UnpaidTabState holds the list and the selection, and its changed signal leads to
 * rebuild. Open and Pay push another screen, wait until it closes and then tell the state,
 * provided the view still exists. Printing goes straight to the print controller of the context.
 */
#include "orderlists/ui/UnpaidTabView.h"

#include <QHBoxLayout>
#include <QPointer>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "orderlists/ui/TileMenu.h"
#include "orderlists/ui/CartHeaderView.h"
#include "orderlists/ui/UnpaidCard.h"
#include "printing/PrintController.h"
#include "shared/ui/LookupViews.h"

namespace vorn::ui {

UnpaidTabView::UnpaidTabView(const OrderListServices& services, OrderListContext& context, OrdersScreen screen, std::string filter,
                             QWidget* parent)
    : QWidget(parent),
      services_(services),
      context_(context),
      state_(std::make_unique<UnpaidTabState>(screen, std::move(filter), context.data)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    tiles_ = new SelectorScreen(context.data);
    row->addWidget(tiles_, 60);
    cardBox_ = new QWidget;
    cardLayout_ = new QHBoxLayout(cardBox_);
    cardLayout_->setContentsMargins(0, 8, 8, 8);
    row->addWidget(cardBox_, 40);
    connect(state_.get(), &UnpaidTabState::changed, this, &UnpaidTabView::rebuild);
    connect(tiles_, &SelectorScreen::ticketTapped, this, [this](const TicketsObject& t) { state_->ticketClicked(t); });
    connect(tiles_, &SelectorScreen::ticketMenu, this,
            [this](const TicketsObject& t, int v) { runTileChoice(services_, context_, t, v, window()); });
    // Started last, so that a change it announces finds the widgets built and connected.
    state_->start();
}

void UnpaidTabView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    rebuild();
}

// Also runs on each resize, so it has to be cheap to repeat: the card is kept unless its ticket
// changed.
void UnpaidTabView::rebuild() {
    const auto& list = state_->tickets();
    const bool port = portrait();
    // An empty list hides the tiles in both orientations.
    tiles_->setVisible(!list.empty() && (!port || state_->listShown()));
    tiles_->setTickets(list, port ? std::nullopt : state_->selectedId(), false, state_->amounts());
    const auto& sel = state_->selected();
    const bool showCard = sel && (!port || state_->cardShown());
    // The card is stale when nothing is selected, another ticket is, or the same ticket has a
    // different updateAt. The last case matters because the card reads its lines only when it is
    // made.
    if (card_ && (!sel || card_->ticket().ticketId != sel->ticketId || card_->ticket().updateAt != sel->updateAt)) {
        // Deleted later, as a signal from this card may be what led here.
        card_->deleteLater();
        card_ = nullptr;
    }
    if (sel && !card_) {
        card_ = new UnpaidCard(*sel, context_.data, services_.dialogs, services_.pref, services_.clock.timeZone(), {});
        cardLayout_->addWidget(card_);
        mailReceiptsThrough(card_, context_.printer);
        connect(card_, &UnpaidCard::open, this, [this](const TicketsObject& t) { openTicket(services_, this, t); });
        connect(card_, &UnpaidCard::pay, this, [this](const TicketsObject& t) { payTicket(services_, this, t); });
        PrintController& printer = context_.printer;
        // The selected ticket, read again, is what prints.
        connect(card_, &UnpaidCard::printBill, this, [this, &printer](const TicketsObject&) {
            if (auto t = state_->selected()) printer.printToPrinter(*t);
        });
        connect(card_, &UnpaidCard::kitchenReprint, this, [this, &printer](const TicketsObject&) {
            // Only the id goes to the kitchen print, with the reprint option set.
            if (auto id = state_->selectedId()) {
                KitchenPrintOptions o;
                o.reprintKot = true;
                std::optional<std::string> ticketId = *id;
                printer.printToKitchen(std::move(ticketId), std::move(o));
            }
        });
    }
    cardBox_->setVisible(showCard);
}

// The ticket is taken by value: the card that sent it may be replaced while the order screen is
// open.
QCoro::Task<void> UnpaidTabView::openTicket(OrderListServices s, QPointer<UnpaidTabView> self, TicketsObject t) {
    Json args = Json::object();
    // A ticket without a table passes an explicit null, so the key is there in either case.
    args["tableId"] = t.tableId ? Json(*t.tableId) : Json(nullptr);
    args["ticketId"] = t.ticketId;
    args["ticketType"] = t.ticketType;
    args["askPriceTag"] = false;
    args["guest"] = nullptr;
    QString route = s.orderRoute;
    // Resumes when the order screen closes. The ticket may have been changed there, which is why
    // the state is told.
    RouteResult closed = co_await s.nav.push(std::move(route), std::move(args));
    (void)closed;
    if (self) self->state_->orderScreenClosed();
}

QCoro::Task<void> UnpaidTabView::payTicket(OrderListServices s, QPointer<UnpaidTabView> self, TicketsObject t) {
    // The payment screen expects its ticket held, so no other terminal takes it meanwhile.
    if (self) {
        DatabaseController& data = self->context_.data;
        // The status is read again from the store because the card's copy may be old. Only a
        // ticket stored as UNPAID is put on hold here; one with another status is left as it is.
        if (auto stored = data.tickets().getTicketById(t.ticketId); stored && stored->ticketStatus == "UNPAID") {
            if (Status st = data.updates().holdTicket(stored->ticketId, std::nullopt); !st)
                s.dialogs.errorAlert("The ticket could not be held for payment: " + st.error().message);
        }
    }
    Json args = Json::object();
    args["ticketId"] = t.ticketId;
    args["split"] = false;
    QString route = s.paymentRoute;
    RouteResult closed = co_await s.nav.push(std::move(route), std::move(args));
    (void)closed;
    // The state has a separate call for each of the two screens, so keep this apart from
    // orderScreenClosed.
    if (self) self->state_->paymentScreenClosed();
}

}  // namespace vorn::ui
