/*
 * Lets staff search settled tickets by date, customer, invoice and state, then reprint, refund or
 * un-void the one they pick. The form is copied into PaidTabState by runSearch, and the state's
 * changed signal leads to rebuild, which redraws tiles, download offer and card from that state.
 * Actions that have to wait for a PIN, the server or another screen are static coroutines. They
 * take the services by value and the view as a QPointer, because the view may be closed during a
 * wait. The order list context is passed by reference, so it must outlive them.
 */
#include "orderlists/ui/PaidTabView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/PinGate.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "data/DatabaseController.h"
#include "orderlists/OrderListPorts.h"
#include "orderlists/ui/CartHeaderView.h"
#include "orderlists/ui/PaidCard.h"
#include "orderlists/ui/TileMenu.h"
#include "printing/PrintController.h"
#include "shared/ui/LookupViews.h"

namespace vorn::ui {

namespace {
QDateEdit* dateField(const QString& name) {
    auto* d = new QDateEdit;
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // QDateEdit keeps its value inside these bounds, so the dates read by runSearch lie between
    // 1900-01-01 and 2100-01-01.
    d->setMinimumDate(QDate(1900, 1, 1));
    d->setMaximumDate(QDate(2100, 1, 1));
    d->setMinimumHeight(44);
    return d;
}
}  // namespace

PaidTabView::PaidTabView(const OrderListServices& services, OrderListContext& context, bool retail, QWidget* parent)
    : QWidget(parent),
      services_(services),
      context_(context),
      retail_(retail),
      state_(std::make_unique<PaidTabState>(context.data, services.clock)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    left_ = new QWidget;
    auto* col = new QVBoxLayout(left_);
    col->setContentsMargins(12, 8, 12, 0);
    col->setSpacing(6);
    auto* dates = new QHBoxLayout;
    start_ = dateField(QStringLiteral("startDate"));
    end_ = dateField(QStringLiteral("endDate"));
    search_ = new QPushButton(QStringLiteral("Search"));
    search_->setMinimumHeight(44);
    filters_ = new QPushButton(QStringLiteral("Filters"));
    filters_->setCheckable(true);
    filters_->setMinimumHeight(44);
    dates->addWidget(start_, 1);
    dates->addWidget(new QLabel(QStringLiteral("To")));
    dates->addWidget(end_, 1);
    col->addLayout(dates);
    // The keys under the dates: the dates keep their width on a small screen.
    auto* keys = new QHBoxLayout;
    keys->addWidget(search_, 1);
    keys->addWidget(filters_, 1);
    // Card refunds the terminal never confirmed hold their tickets back from another refund until checked.
    unconfirmed_ = new QPushButton(QStringLiteral("Unconfirmed refunds"));
    unconfirmed_->setObjectName(QStringLiteral("unconfirmedRefunds"));
    unconfirmed_->setMinimumHeight(44);
    keys->addWidget(unconfirmed_, 1);
    col->addLayout(keys);
    fold_ = new QWidget;
    auto* fold = new QVBoxLayout(fold_);
    fold->setContentsMargins(0, 0, 0, 0);
    customer_ = new QLineEdit;
    customer_->setPlaceholderText(QStringLiteral("Customer name"));
    customer_->setMinimumHeight(44);
    invoice_ = new QLineEdit;
    invoice_->setPlaceholderText(QStringLiteral("Invoice number"));
    invoice_->setMinimumHeight(44);
    fold->addWidget(customer_);
    fold->addWidget(invoice_);
    auto* boxes = new QHBoxLayout;
    // The order matters: runSearch reads box 0 as voided, 1 as refunded and 2 as paid. Each starts
    // checked, so the first search from the form leaves no state out.
    const char* names[] = {"Void", "Refund", "Paid"};
    for (int i = 0; i < 3; ++i) {
        boxes_[i] = new QCheckBox(QString::fromLatin1(names[i]));
        boxes_[i]->setChecked(true);
        boxes_[i]->setMinimumHeight(44);
        boxes->addWidget(boxes_[i]);
    }
    fold->addLayout(boxes);
    // Folding only hides the fields. A customer name typed earlier still narrows the next search
    // while the fold is closed.
    fold_->setVisible(false);
    col->addWidget(fold_);
    offer_ = new QWidget;
    auto* offer = new QVBoxLayout(offer_);
    auto* notFound = new QLabel(QStringLiteral("Ticket not found .. ? \n would you like to search for data in server?"));
    notFound->setAlignment(Qt::AlignCenter);
    notFound->setWordWrap(true);
    download_ = new QPushButton(QStringLiteral("Download from server"));
    download_->setMinimumHeight(52);
    offer->addStretch();
    offer->addWidget(notFound);
    offer->addWidget(download_, 0, Qt::AlignCenter);
    offer->addStretch();
    col->addWidget(offer_, 1);
    tiles_ = new SelectorScreen(context.data);
    col->addWidget(tiles_, 1);
    row->addWidget(left_, 50);
    cardBox_ = new QWidget;
    cardLayout_ = new QHBoxLayout(cardBox_);
    cardLayout_->setContentsMargins(0, 8, 8, 8);
    // List and card share the width equally while both show. When rebuild hides one of them, the
    // layout gives its share to the other.
    row->addWidget(cardBox_, 50);

    connect(filters_, &QPushButton::toggled, fold_, &QWidget::setVisible);
    connect(search_, &QPushButton::clicked, this, &PaidTabView::runSearch);
    connect(unconfirmed_, &QPushButton::clicked, this, [this]() { openUnconfirmed(services_, this); });
    connect(invoice_, &QLineEdit::returnPressed, this, &PaidTabView::runSearch);
    connect(customer_, &QLineEdit::returnPressed, this, &PaidTabView::runSearch);
    connect(download_, &QPushButton::clicked, this, [this]() { downloadTicket(services_, context_, this); });
    // Connected after the widgets exist and before firstLoad below, because rebuild touches the
    // tiles, the offer and the card box.
    connect(state_.get(), &PaidTabState::changed, this, &PaidTabView::rebuild);
    connect(tiles_, &SelectorScreen::ticketTapped, this, [this](const TicketsObject& t) { state_->ticketClicked(t); });
    // The window is the host, so the ready time picker is centred over the whole window and not
    // over this tab.
    connect(tiles_, &SelectorScreen::ticketMenu, this,
            [this](const TicketsObject& t, int v) { runTileChoice(services_, context_, t, v, window()); });
    // Has to run before the two date fields are filled: start and end are dereferenced right after
    // it and must hold a value by then.
    state_->firstLoad();
    start_->setDate(*state_->start);
    end_->setDate(*state_->end);
}

// Moves the whole form into the state before searching, so the state never searches with half of
// the old values. Names and invoice numbers lose the blanks around them. It is also the way to
// refresh the list after a refund or after the unconfirmed refunds screen, and then uses whatever
// the form holds at that moment.
void PaidTabView::runSearch() {
    state_->start = start_->date();
    state_->end = end_->date();
    state_->customerText = customer_->text().trimmed().toStdString();
    state_->invoiceText = invoice_->text().trimmed().toStdString();
    state_->voided = boxes_[0]->isChecked();
    state_->refunded = boxes_[1]->isChecked();
    state_->paid = boxes_[2]->isChecked();
    if (Result<void> r = state_->search(); !r) services_.dialogs.toast(r.error().message);
    else services_.dialogs.toast("Success");
}

void PaidTabView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Turning the screen changes portrait(), which decides whether list and card stand side by
    // side or take turns.
    rebuild();
}

// Brings the widgets in line with the state and changes nothing in the state itself. In landscape
// the list side always shows and the card joins it when a ticket is selected. In portrait
// listShown and cardShown decide which of them is on screen.
void PaidTabView::rebuild() {
    const bool port = portrait();
    left_->setVisible(!port || state_->listShown());
    offer_->setVisible(state_->offersDownload());
    tiles_->setVisible(!state_->tickets().empty());
    // No tile is marked as selected in portrait, where the card is not laid out beside the list by
    // default.
    tiles_->setTickets(state_->tickets(), port ? std::nullopt : state_->selectedId(), false, state_->amounts());
    const auto& sel = state_->selected();
    // The card is made anew on every rebuild: a choice of lines lasts until the list changes.
    if (card_) {
        // Deleted later and not at once, because a rebuild can start from a signal of this very
        // card, whose code is then still running.
        card_->deleteLater();
        card_ = nullptr;
    }
    if (sel) {
        card_ = new PaidCard(*sel, state_->lines(), context_.data, services_.dialogs, services_.clock.timeZone(), retail_);
        cardLayout_->addWidget(card_);
        PrintController& printer = context_.printer;
        mailReceiptsThrough(card_, printer);
        connect(card_, &PaidCard::reprintReceipt, this, [&printer](const TicketsObject& t) { printer.printToPrinter(t); });
        connect(card_, &PaidCard::reprintKitchen, this, [&printer](const TicketsObject& t) {
            KitchenPrintOptions o;
            o.reprintKot = true;
            std::optional<std::string> id = t.ticketId;
            printer.printToKitchen(std::move(id), std::move(o));
        });
        // The ticket carried by the signal is ignored. Units come from the card's selection and
        // the ticket from the state, which agree because the card is made from the selected ticket
        // on each rebuild.
        connect(card_, &PaidCard::refund, this, [this](const TicketsObject&) {
            RefundSelection& s = card_->selection();
            // A refusal is checked before the amount, so its own reason is what staff read.
            if (auto why = s.refusal()) {
                services_.dialogs.notify(*why);
                return;
            }
            // Nothing left to give back: no PIN is asked and nothing claims success.
            if (s.amountCents() <= 0) {
                services_.dialogs.notify("Nothing is left to refund on this ticket: it has been refunded in full.");
                return;
            }
            // Put together before the PIN is asked: a rebuild during that wait replaces the card,
            // and its selection goes with it.
            RefundRequest r{state_->selected().value(), s.byLine(), s.lines(), s.amountCents()};
            refundTicket(services_, context_, this, std::move(r));
        });
        connect(card_, &PaidCard::undoVoid, this, [this](const TicketsObject&) { undoVoid(services_, this); });
    }
    cardBox_->setVisible(sel && (!port || state_->cardShown()));
}

// Fetches a ticket by the invoice number in the field. Only that field is copied to the state;
// dates, customer and boxes stay as the last search left them.
QCoro::Task<void> PaidTabView::downloadTicket(OrderListServices s, OrderListContext& c, QPointer<PaidTabView> self) {
    if (!self) co_return;
    self->state_->invoiceText = self->invoice_->text().trimmed().toStdString();
    const int spinner = s.dialogs.showLoadingDialog("Downloading the ticket");
    // The state is watched by a pointer of its own, since it is destroyed together with the view
    // while the download may still be waiting.
    QPointer<PaidTabState> state = self->state_.get();
    Status st = co_await PaidTabState::download(state, c.office);
    // The spinner is closed by its id before the result is looked at, so it goes away on failure
    // too and does not cover the error. From here on only the copied services are used, not the
    // view.
    s.nav.close(spinner);
    if (!st) s.dialogs.errorAlert(st.error().message);
}

// Asks for a PIN with the "Refund" permission, sends the request and then searches again so that
// the list shows the new amounts. A refused PIN or a failed refund ends with a message and leaves
// the list as it was.
QCoro::Task<void> PaidTabView::refundTicket(OrderListServices s, OrderListContext& c, QPointer<PaidTabView> self, RefundRequest request) {
    std::optional<std::string> permission = std::string("Refund");
    bool allowed = co_await s.gate.validateLockScreenPin(true, std::move(permission), true);
    if (!self) co_return;
    if (!allowed) {
        std::string why = "Nothing was refunded: a refund needs the PIN of staff whose role allows \"Refund\".";
        co_await s.dialogs.notify(std::move(why));
        co_return;
    }
    // The view is not needed for the refund itself, so closing the tab at this point only drops
    // the refresh afterwards.
    Status st = co_await c.refunds.refund(std::move(request));
    if (!st) {
        std::string why = st.error().message;
        co_await s.dialogs.notify(std::move(why));
        co_return;
    }
    if (self) self->runSearch();
}

// Two gates stand before the change: a PIN with the "Void Order" permission, then a question. A
// refused PIN ends it without a further message from here.
QCoro::Task<void> PaidTabView::undoVoid(OrderListServices s, QPointer<PaidTabView> self) {
    std::optional<std::string> permission = std::string("Void Order");
    bool allowed = co_await s.gate.validateLockScreenPin(true, std::move(permission), true);
    if (!allowed || !self) co_return;
    std::string question = "Are you sure you want to move this to active orders ?";
    RouteResult yes = co_await s.dialogs.confirmAlert(std::move(question));
    // Only an explicit true counts as consent. A failed result or another value leaves the ticket
    // voided.
    if (!self || !yes || *yes != Json(true)) co_return;
    if (Status st = self->state_->undoVoid(); !st) {
        s.dialogs.errorAlert("The order was not put back: " + st.error().message);
        co_return;
    }
    std::string text = "Order is now back..!", title = "Hurray";
    co_await s.dialogs.showAlert(std::move(text), std::move(title));
    // The screen is left only after the message is closed, and only if this view still exists;
    // otherwise the pop would take away some other screen.
    if (self) s.nav.pop();
}

QCoro::Task<void> PaidTabView::openUnconfirmed(OrderListServices s, QPointer<PaidTabView> self) {
    RouteResult r = co_await s.nav.push(s.unconfirmedRefundsRoute);
    (void)r;
    // A refund recorded there changes the tickets shown here.
    if (self) self->runSearch();
}

}  // namespace vorn::ui
