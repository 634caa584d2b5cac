/*
 * Shows one customer's account and starts the actions on it: settling, adding credit, printing,
 * opening or paying a ticket, and the statement. The state lives in a shared CustomerAccount; the
 * widgets hold none of it, and redraw rebuilds them from the account after a load, a settlement or
 * a tap on a row. Slow work runs in spawned coroutines that hold the account by shared pointer and
 * the page by QPointer. The page may close while they wait, so they test it before redrawing.
 */
#include "customers/ui/AccountPage.h"

#include <QDateTime>
#include <QPointer>
#include <QScrollArea>

#include "base/Dialogs.h"
#include "data/DatabaseController.h"
#include "base/ShownMoney.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "customers/CustomerRoutes.h"
#include "customers/CustomerStatement.h"
#include "customers/ui/CustomerUi.h"

namespace vorn::ui {

using namespace customers;

// Builds the widgets first, connects the buttons, draws the not yet loaded state and only then
// starts opening the account. The order matters because redraw touches nearly all of the widget
// members.
AccountPage::AccountPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent), s_(s), id_(entry.id), account_(std::make_shared<CustomerAccount>(s, entry.args.value("customerId", std::string()))) {
    pageStyle(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    Navigator& nav = s_.nav;
    const int id = id_;
    QHBoxLayout* bar = titleBar(col, QStringLiteral("Transactions"), [&nav, id]() { nav.close(id); });
    records_ = button(QStringLiteral("Payment Records"));
    addCredit_ = button(QStringLiteral("Add Credit"), "primary");
    bar->addWidget(records_);
    bar->addWidget(addCredit_);
    status_ = label(QStringLiteral("Please wait we are cooking customer data"));
    col->addWidget(status_);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    due_ = label(QString(), "rowTitle");
    credit_ = label(QString(), "rowTitle");
    left->addWidget(due_);
    left->addWidget(credit_);
    settle_ = button(QStringLiteral("Settle Tickets"), "green");
    left->addWidget(settle_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    rows_ = new QVBoxLayout(inner);
    rows_->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item of the layout and pushes the rows to the top; redraw counts
    // on it being there.
    rows_->addStretch(1);
    scroll->setWidget(inner);
    left->addWidget(scroll, 1);
    body->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    detail_ = label(QString());
    detail_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    right->addWidget(detail_, 1);
    auto* actions = new QHBoxLayout;
    print_ = button(QStringLiteral("Print bill"));
    openTicket_ = button(QStringLiteral("Open"));
    pay_ = button(QStringLiteral("Pay"), "primary");
    actions->addWidget(print_);
    actions->addWidget(openTicket_);
    actions->addWidget(pay_);
    right->addLayout(actions);
    body->addLayout(right, 2);
    col->addLayout(body, 1);

    // The handlers capture these instead of this, since their coroutines can outlive the page. The
    // plain pointer to the services holds because those last as long as the program.
    QPointer<AccountPage> self(this);
    CustomerServices* sv = &s_;
    auto account = account_;
    connect(settle_, &QPushButton::clicked, this, [self, sv, account]() {
        spawn([self, sv, account]() -> QCoro::Task<void> {
            CustomerAccount::Settled r = co_await account->settle();
            // Tickets that could not be fetched are named in one alert, joined by commas: "A1" and
            // "A2" read "A1, A2". The page is redrawn after the alert is dismissed, also when
            // nothing was skipped.
            if (!r.skipped.empty()) {
                std::string text = "Some tickets could not be fetched from the back office and were left unpaid: ";
                for (size_t i = 0; i < r.skipped.size(); ++i) text += (i ? ", " : "") + r.skipped[i];
                text += ". Try again when the back office answers.";
                co_await sv->dialogs.showAlert(text);
            }
            if (self) self->redraw();
        });
    });
    connect(addCredit_, &QPushButton::clicked, this, [self, sv, account]() {
        // Before the load there is no ticket list to hand over, so the press does nothing.
        if (!account->loaded()) return;
        Json tickets = Json::array();
        for (const auto& t : account->tickets())
            if (t.ticketStatus == "LATER") tickets.push_back(t.toJson());
        Json args{{"customerId", account->customerId()}, {"tickets", tickets}};
        spawn([self, sv, account, args]() -> QCoro::Task<void> {
            QString route = customerroutes::kAccountPayment;
            RouteResult r = co_await sv->nav.push(route, args);
            (void)r;
            // The dialog's answer is not used: the upload, when there is one, and the load run
            // even if it was closed without a payment. The upload is awaited first so that the
            // account is read again only after the waiting records were sent or the attempt ended.
            // A failed upload does not stop the load.
            if (sv->upload) {
                const bool sent = co_await sv->upload();
                (void)sent;
            }
            const bool ok = co_await account->load();
            (void)ok;
            if (self) self->redraw();
        });
    });
    connect(records_, &QPushButton::clicked, this, [sv, account]() {
        // The statement needs both the loaded records and the local customer; redraw disables the
        // button under the same condition.
        if (!account->loaded() || !account->localCustomer()) return;
        Json recs = Json::array();
        for (const auto& p : account->aggregate()->all_transaction) recs.push_back(p.toJson());
        sv->nav.open(customerroutes::kStatement,
                     Json{{"customer", account->localCustomer()->toJson()}, {"records", recs}, {"amountToPay", account->amountToPay()}});
    });
    // Returns a copy of the selected ticket, so a coroutine keeps working on the ticket that was
    // pressed even if the account reloads or the selection moves while it waits. Gives nothing
    // when no row is selected.
    auto selectedTicket = [account]() -> std::optional<TicketsObject> {
        if (!account->selected()) return std::nullopt;
        return account->tickets()[*account->selected()];
    };
    connect(print_, &QPushButton::clicked, this, [sv, selectedTicket]() {
        auto t = selectedTicket();
        if (!t) return;
        spawn([sv, t]() -> QCoro::Task<void> { co_await sv->printing.printTicket(*t); });
    });
    connect(pay_, &QPushButton::clicked, this, [sv, account, selectedTicket]() {
        auto t = selectedTicket();
        // An empty route means that the payment screen is not offered.
        if (!t || sv->paymentRoute.isEmpty()) return;
        spawn([sv, account, t]() -> QCoro::Task<void> {
            // The payment screen is given only the ticket's id, so the ticket must be available
            // before it opens; otherwise the user gets an alert and stays here.
            const bool ok = co_await account->ticketAvailable(*t);
            if (!ok) {
                std::string text = "This ticket could not be fetched from the back office: try again when it answers.";
                co_await sv->dialogs.showAlert(text);
                co_return;
            }
            sv->nav.open(sv->paymentRoute, Json{{"ticketId", t->ticketId}, {"split", false}});
        });
    });
    connect(openTicket_, &QPushButton::clicked, this, [sv, account, selectedTicket]() {
        auto t = selectedTicket();
        if (!t || sv->orderRoute.isEmpty()) return;
        spawn([sv, account, t]() -> QCoro::Task<void> {
            const bool ok = co_await account->ticketAvailable(*t);
            if (!ok) {
                std::string text = "This ticket could not be fetched from the back office: try again when it answers.";
                co_await sv->dialogs.showAlert(text);
                co_return;
            }
            Json args{{"ticketId", t->ticketId}, {"ticketType", t->ticketType}};
            // The table is sent as an explicit null when the ticket has none, so the key is
            // present either way.
            args["tableId"] = t->tableId ? Json(*t->tableId) : Json(nullptr);
            sv->nav.open(sv->orderRoute, args);
        });
    });
    // Shows the waiting text and disables the account buttons until the load below is done.
    redraw();
    spawn([self, account]() -> QCoro::Task<void> {
        co_await account->open();
        if (self) self->redraw();
    });
}

// Brings the widgets in line with the account and can be called at any time, loaded or not. The
// ticket rows are thrown away and built anew each time, so a row's index matches the list it was
// drawn from.
void AccountPage::redraw() {
    const bool loaded = account_->loaded();
    // The line stays visible after a load that left an error, so old figures and the reason can be
    // seen together.
    status_->setVisible(!loaded || !account_->lastError().empty());
    if (!account_->lastError().empty()) status_->setText(QString::fromStdString(account_->lastError()));
    due_->setVisible(loaded);
    credit_->setVisible(loaded);
    records_->setEnabled(loaded && account_->localCustomer().has_value());
    addCredit_->setEnabled(loaded);
    if (loaded) {
        due_->setText(QStringLiteral("Amount to Pay : ") + shownMoney(account_->amountToPay()));
        credit_->setText(QStringLiteral("Total Credits : ") + shownMoney(account_->credit()));
    }
    settle_->setVisible(account_->settleOffered());
    // Takes items from the front until only the trailing stretch is left. The button goes through
    // deleteLater because redraw can run inside that button's own click, where deleting it at once
    // would destroy the sender of a running signal. The layout item is a separate object and is
    // freed here.
    while (rows_->count() > 1) {
        QLayoutItem* it = rows_->takeAt(0);
        if (it->widget()) it->widget()->deleteLater();
        delete it;
    }
    const auto& tickets = account_->tickets();
    for (size_t i = 0; i < tickets.size(); ++i) {
        const TicketsObject& t = tickets[i];
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("customerRow"));
        const double total = accountTicketTotal(t);
        QString text = QDateTime::fromMSecsSinceEpoch(t.createAt, s_.clock.timeZone()).toString(QStringLiteral("dd MMM yyyy")) +
                       QStringLiteral("   ") + QString::fromStdString(t.ticketId) + QStringLiteral(" ( ") +
                       QString::fromStdString(t.shortId.value_or("")) + QStringLiteral(" )   ") + QString::fromStdString(moneyText(total)) +
                       QStringLiteral("   Paid ") + QString::fromStdString(moneyText(t.paid));
        // Compared in cents, so a tiny difference between doubles shows no remainder: a total of
        // 20 with 15.50 paid leaves 4.50, while 20 against 20 adds nothing.
        if (toCents(total) > toCents(t.paid)) text += QStringLiteral("   Remaining ") + QString::fromStdString(moneyText(total - t.paid));
        row->setText(text);
        const bool later = t.ticketStatus == "LATER";
        // An empty selection never equals an index, so without one no row is marked, not even the
        // first.
        const bool selected = account_->selected() == i;
        // Tickets that are not "LATER" are greyed, and the selected one gets a border.
        row->setStyleSheet(QStringLiteral("text-align: left; font-size: 16px; %1 %2")
                               .arg(later ? QString() : QStringLiteral("color: #777;"),
                                    selected ? QStringLiteral("border: 2px solid #ff8100;") : QString()));
        // The row keeps its index, not its ticket. That holds only while the list is the one
        // drawn, so a change to the tickets must be followed by a redraw.
        connect(row, &QPushButton::clicked, this, [this, i]() {
            account_->select(i);
            redraw();
        });
        // Inserting at i puts the row before the stretch and keeps the account's order.
        rows_->insertWidget(static_cast<int>(i), row);
    }
    std::optional<TicketsObject> sel;
    // The selection is used as an index without a range check, so the account must keep it within
    // its current tickets.
    if (account_->selected()) sel = tickets[*account_->selected()];
    print_->setVisible(sel.has_value());
    openTicket_->setVisible(sel.has_value());
    // Pay is offered only for a ticket with nothing paid yet; one with 5 paid of 20 can be printed
    // here but not paid.
    pay_->setVisible(sel && sel->paid <= 0 && !s_.paymentRoute.isEmpty());
    if (sel)
        detail_->setText(QStringLiteral("Ticket %1\nStatus: %2\nType: %3\nTotal: %4\nPaid: %5")
                             .arg(QString::fromStdString(sel->ticketId), QString::fromStdString(sel->ticketStatus.value_or("")),
                                  QString::fromStdString(sel->ticketType), shownMoney(accountTicketTotal(*sel)), shownMoney(sel->paid)));
    else detail_->setText(loaded ? QStringLiteral("No tickets on this account.") : QString());
}

}  // namespace vorn::ui
