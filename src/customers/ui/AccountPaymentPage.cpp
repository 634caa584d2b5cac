/*
 * Shows the dialog that takes money into a customer's account by card, cash or another tender.
 * Each tender button ends in pay, which hands the typed text to the shared AccountPayment and
 * waits for its outcome. A failure leaves the dialog open with a message; a success shows the new
 * balance and closes the page with that balance as its answer. The busy flag ties these together:
 * while it is set, neither a second payment nor Close gets through.
 */
#include "customers/ui/AccountPaymentPage.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include "base/Dialogs.h"
#include "data/DatabaseController.h"
#include "base/ShownMoney.h"
#include "core/Money.h"
#include "customers/CustomerStatement.h"
#include "customers/ui/CustomerUi.h"

namespace vorn::ui {

using namespace customers;

namespace {
// Reads the tickets from the route's arguments. An entry that cannot be read is skipped and the
// rest are kept; without a "tickets" key the list is empty.
std::vector<TicketsObject> ticketsOf(const Json& args) {
    std::vector<TicketsObject> out;
    for (const auto& t : args.value("tickets", Json::array())) {
        try {
            out.push_back(TicketsObject::fromJson(t));
        } catch (const std::exception&) {}
    }
    return out;
}
}  // namespace

// The payment is built before the widgets because they read its credit, customer and tender list.
// The balance label is filled once here; a new balance is shown in the alert after a payment
// instead.
AccountPaymentPage::AccountPaymentPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent)
    : QWidget(parent),
      s_(s),
      id_(entry.id),
      payment_(std::make_shared<AccountPayment>(s, ticketsOf(entry.args), entry.args.value("customerId", std::string()))) {
    QFrame* card = backdropCard(this, 460);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    auto* top = new QHBoxLayout;
    top->addWidget(label(QStringLiteral("Total Credits : "), "rowTitle"), 1);
    QLabel* balance = label(shownMoney(payment_->credit()), "rowTitle", false);
    // The balance is short and must always show: the title beside it gives way instead.
    balance->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    top->addWidget(balance);
    auto* close = button(QStringLiteral("Close"), "red");
    markBackKey(close);
    top->addWidget(close);
    col->addLayout(top);
    if (payment_->customer()) col->addWidget(label(QString::fromStdString(payment_->customer()->name)));
    amount_ = new QLineEdit;
    amount_->setPlaceholderText(QStringLiteral("Amount"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(amount_);
    note_ = label(QString(), "note");
    note_->hide();
    col->addWidget(note_);
    auto* row = new QHBoxLayout;
    auto* others = button(QStringLiteral("Others"));
    auto* menu = new QMenu(others);
    for (const auto& t : payment_->paymentTypes()) {
        // Copied for the handler, which needs the stored name after this loop ends; pay gets that
        // name and not the text shown in the menu.
        const std::string name = t.name;
        menu->addAction(asShown(QString::fromStdString(name)), this, [this, name]() { pay(name, false); });
    }
    connect(others, &QPushButton::clicked, this, [others, menu]() { menu->popup(others->mapToGlobal(QPoint(0, others->height()))); });
    auto* card2 = button(QStringLiteral("EFTPOS"), "primary");
    auto* cash = button(QStringLiteral("Cash"), "green");
    row->addWidget(others);
    row->addWidget(card2);
    row->addWidget(cash);
    col->addLayout(row);
    connect(close, &QPushButton::clicked, this, [this]() {
        // Close does nothing during a payment, so the dialog cannot be dismissed from here before
        // the outcome is known.
        if (!busy_) s_.nav.close(id_);
    });
    connect(card2, &QPushButton::clicked, this, [this]() { pay("EFTPOS", true); });
    connect(cash, &QPushButton::clicked, this, [this]() { pay("Cash", false); });
}

// Runs one payment at a time. The flag is set before the coroutine starts, so a quick second press
// returns at once. The amount is passed on as typed and is not checked here.
void AccountPaymentPage::pay(const std::string& tender, bool isCard) {
    if (busy_) return;
    busy_ = true;
    // The coroutine holds the payment itself and copies the id and the text, so it can finish even
    // if the page is destroyed meanwhile; only the widgets need the page.
    QPointer<AccountPaymentPage> self(this);
    auto payment = payment_;
    CustomerServices* sv = &s_;
    const int id = id_;
    std::string text = amount_->text().toStdString();
    spawn([self, payment, sv, id, text, tender, isCard]() -> QCoro::Task<void> {
        AccountPayment::Outcome out = co_await payment->pay(text, tender, isCard);
        // No new credit means the payment failed. Only this path clears the flag, so the user can
        // correct the amount and try again. After a success it stays set, which blocks another
        // payment while the alert is open.
        if (!out.newCredit) {
            if (self) {
                self->busy_ = false;
                self->note_->setText(QString::fromStdString(out.message));
                self->note_->show();
            }
            co_return;
        }
        std::string done = "Successfully added credit";
        sv->dialogs.toast(done);
        std::string title = "Remaining Credits", balance = shownMoney(*out.newCredit).toStdString();
        // A note from the payment goes on its own line below the balance.
        if (!out.note.empty()) balance += "\n" + out.note;
        co_await sv->dialogs.showAlert(balance, title);
        // Closed by its own id: whatever stands above or below it stays where it is.
        sv->nav.close(id, Json(*out.newCredit));
    });
}

}  // namespace vorn::ui
