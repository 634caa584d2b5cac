/*
 * Builds the page once, in its constructor, from the route's JSON arguments: fromArgs turns them
 * into a CustomerStatement, and the constructor lays out the totals and one grid row per record.
 * Nothing is read from the database for the rows, so the page shows the account as it stood when
 * the route was opened. The print handlers hold copies of the statement or record and a pointer to
 * the services, not the page's own data. The services must therefore outlive the page and a print
 * still running.
 */
#include "customers/ui/StatementPage.h"

#include <QDateTime>
#include <QGridLayout>
#include <QScrollArea>

#include "base/Dialogs.h"
#include "data/DatabaseController.h"
#include "base/ShownMoney.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "customers/ui/CustomerUi.h"

namespace vorn::ui {

using namespace customers;

// The arguments are read as a whole: a missing customer or one unreadable record throws, and the
// catch turns that into no statement, so a shortened list is never shown as the full account.
// Absent "records" give an empty list.
std::optional<CustomerStatement> StatementPage::fromArgs(const Json& args) {
    try {
        CustomerObject c = CustomerObject::fromJson(args.at("customer"));
        std::vector<PaymentRecordObject> records;
        for (const auto& r : args.value("records", Json::array())) records.push_back(PaymentRecordObject::fromJson(r));
        const double due = args.value("amountToPay", Json(0.0)).is_number() ? args["amountToPay"].get<double>() : 0.0;
        return CustomerStatement(std::move(c), std::move(records), due);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("customers"), QStringLiteral("statement arguments unreadable: %1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

StatementPage::StatementPage(CustomerServices& s, const RouteEntry& entry, QWidget* parent) : QWidget(parent), s_(s), id_(entry.id) {
    pageStyle(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    Navigator& nav = s_.nav;
    // The way back captures the id and the navigator by value and reference, so it does not reach
    // into the page it closes.
    const int id = id_;
    std::optional<CustomerStatement> st = fromArgs(entry.args);
    QLabel* title = nullptr;
    QHBoxLayout* bar = titleBar(
        col, QString(), [&nav, id]() { nav.close(id); }, &title);
    if (!st) {
        title->setText(QStringLiteral("Transactions"));
        col->addWidget(label(QStringLiteral("The statement could not be read. Go back and open it again."), "note"));
        col->addStretch(1);
        // Everything below dereferences the statement, so the page ends here with its title, the
        // note and a working Back.
        return;
    }
    title->setText(QString::fromStdString(st->customer().name) + QStringLiteral("'s Transactions"));
    title->setAlignment(Qt::AlignCenter);
    auto* print = button(QStringLiteral("Print"), "primary");
    bar->addWidget(print);
    col->addWidget(label(QStringLiteral("Amount to Pay : ") + shownMoney(st->amountToPay()), "rowTitle"));
    col->addWidget(label(QStringLiteral("Total Credits : ") + shownMoney(st->customer().credit), "rowTitle"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* grid = new QGridLayout(inner);
    grid->setHorizontalSpacing(10);
    // The last two headings are blank: those columns hold the record's name and its Print button.
    const char* heads[] = {"Date", "Credit", "Debit", "Ticket ID", "Desc", "", ""};
    for (int c = 0; c < 7; ++c) {
        QLabel* h = label(QString::fromLatin1(heads[c]), "rowTitle", false);
        // label() ignores the text's width; date, credit and debit take it back, as their cells
        // do, so headings and figures line up.
        if (c < 3) h->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        grid->addWidget(h, 0, c);
    }
    // Row 0 holds the headings.
    int row = 1;
    // The local statement ends with the constructor, while a click comes later; this copy is
    // shared by the click handler and the coroutine it starts.
    auto shared = std::make_shared<CustomerStatement>(*st);
    CustomerServices* sv = &s_;
    // The figures keep their width; the description and the type wrap.
    auto cell = [](const QString& text, const char* style) {
        QLabel* l = label(text, style, false);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return l;
    };
    for (const PaymentRecordObject& r : st->rows()) {
        const char* style = CustomerStatement::onAccount(r) ? "green" : nullptr;
        // The day and hour are those of the clock's time zone, not the machine's. A record without
        // a date counts as 0, the start of the epoch.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(r.date.value_or(0), s_.clock.timeZone());
        auto* date = cell(at.toString(QStringLiteral("dd-MM-yyyy\nhh:mm AP")), style);
        grid->addWidget(date, row, 0);
        grid->addWidget(cell(QString::fromStdString(CustomerStatement::creditAmount(r)), style), row, 1);
        grid->addWidget(cell(QString::fromStdString(CustomerStatement::debitAmount(r)), style), row, 2);
        auto* ticket = label(QString::fromStdString(r.ticketId.value_or("")), style);
        ticket->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(ticket, row, 3);
        grid->addWidget(label(QString::fromStdString(CustomerStatement::getType(r)), style), row, 4);
        grid->addWidget(label(QString::fromStdString(r.name), style), row, 5);
        auto* one = button(QStringLiteral("Print"));
        const double balance = st->customer().credit;
        // The record is captured by value because the loop's reference does not last until the
        // click. The balance is the customer's credit from the arguments, the same for each row.
        connect(one, &QPushButton::clicked, this, [sv, r, balance]() { sv->printing.printSingle(r, balance, {}); });
        grid->addWidget(one, row, 6);
        ++row;
    }
    grid->setColumnStretch(4, 2);
    grid->setColumnStretch(3, 1);
    // After the loop, row is one past the last record: two records fill rows 1 and 2, and the
    // empty row 3 takes the spare height so the records stay at the top.
    grid->setRowStretch(row, 1);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    connect(print, &QPushButton::clicked, this, [sv, shared]() {
        // spawn keeps this lambda alive while the coroutine is suspended, so its captures stay
        // valid after each co_await.
        spawn([sv, shared]() -> QCoro::Task<void> {
            auto printers = sv->data.venue().loadPrinterByType("PRINTER_RECEIPT");
            // Checked before the bytes are made, since printBytes takes the first printer and
            // front() needs a list that is not empty.
            if (printers.empty()) {
                std::string text = "No printer available.";
                co_await sv->dialogs.showAlert(text);
                co_return;
            }
            Result<QByteArray> bytes = shared->printBytes(printers.front(), sv->pref, sv->clock);
            if (!bytes) {
                std::string text = "The statement could not be printed: " + bytes.error().message;
                co_await sv->dialogs.showAlert(text);
                co_return;
            }
            const bool printed = co_await sv->printing.printReceiptBytes(*bytes);
            if (!printed) {
                std::string text = "No printer available.";
                co_await sv->dialogs.showAlert(text);
            }
        });
    });
}

}  // namespace vorn::ui
