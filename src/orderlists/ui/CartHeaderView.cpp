/*
 * Builds the scrolling head of a ticket card from facts worked out once in the constructor;
 * nothing here updates them afterwards. Optional facts get a label only when present, and three
 * keys copy the ticket id, send the ticket's records again or e-mail the receipt. The e-mail key
 * calls whatever mailer has been set, and mailReceiptsThrough looks up the header inside a
 * finished card and gives it one backed by the print controller.
 */
#include "orderlists/ui/CartHeaderView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/ui/FitLabel.h"
#include "base/ui/WrapButton.h"
#include "data/DatabaseController.h"
#include "orderlists/TicketResend.h"
#include "printing/PrintController.h"
#include "shared/ui/LookupViews.h"

namespace vorn::ui {

namespace {
QLabel* text(const QString& t, int px = 15, bool bold = false, FitLabel::Mode mode = FitLabel::Mode::Wrap) {
    auto* l = new FitLabel(t, mode);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    return l;
}
}  // namespace

CartHeaderView::CartHeaderView(const TicketsObject& ticket, DatabaseController& data, Dialogs& dialogs, const QTimeZone& zone,
                               QWidget* parent)
    : QScrollArea(parent), facts_(cartHeaderFacts(ticket, data, zone)) {
    setObjectName(QStringLiteral("cartHeader"));
    setFrameShape(QFrame::NoFrame);
    // The box follows the viewport's width, so with the sideways bar off long texts wrap or elide
    // instead of needing to be scrolled across.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMaximumHeight(200);
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(10, 6, 10, 6);
    col->setSpacing(3);

    // The identity with the e-mail and resend keys, then the invoice (a tap copies the id) on a row of its own,
    // where a long id has the card's width to wrap in.
    email_ = new QPushButton(QStringLiteral("E-mail"));
    email_->setObjectName(QStringLiteral("headerKey"));
    share_ = new QPushButton(QStringLiteral("Resend"));
    share_->setObjectName(QStringLiteral("headerKey"));
    share_->setToolTip(QStringLiteral("Send this ticket to the other terminals again"));
    auto* top = new QHBoxLayout;
    top->addWidget(text(facts_.identity, 18, true, FitLabel::Mode::Elide), 1);
    if (facts_.pager) top->addWidget(text(QStringLiteral("Pager No : ") + *facts_.pager, 15, true));
    top->addWidget(email_);
    top->addWidget(share_);
    col->addLayout(top);
    invoice_ = new WrapButton(QStringLiteral("Invoice : ") + facts_.invoice);
    invoice_->setObjectName(QStringLiteral("invoiceId"));
    invoice_->setFlat(true);
    invoice_->setToolTip(QStringLiteral("Copy the ticket id"));
    col->addWidget(invoice_);
    col->addWidget(text(QStringLiteral("Created : ") + facts_.created));
    if (facts_.kioskPromised) col->addWidget(text(QStringLiteral("Kiosk Promised Delivery Time : ") + *facts_.kioskPromised));
    if (facts_.pay) col->addWidget(text(QStringLiteral("Pay : ") + *facts_.pay));
    // Label and amount are joined as they stand; any space or colon between them has to come with
    // the facts.
    for (const auto& [label, amount] : facts_.adjustments) col->addWidget(text(label + amount));
    if (facts_.customerLine) col->addWidget(text(*facts_.customerLine, 15, true));
    if (facts_.addressLine) col->addWidget(text(*facts_.addressLine, 15, false, FitLabel::Mode::Elide));
    if (facts_.delivery) {
        QLabel* d = text(*facts_.delivery, 15, true);
        d->setObjectName(QStringLiteral("deliveryCard"));
        col->addWidget(d);
    }
    col->addWidget(new PayRecordList(ticket.ticketId, data));
    setWidget(box);

    const std::string id = ticket.ticketId;
    connect(invoice_, &QPushButton::clicked, this, [&dialogs, id]() {
        QGuiApplication::clipboard()->setText(QString::fromStdString(id));
        dialogs.snackbar("Alert", "Ticket Id copied");
    });
    // The handlers keep their own copy of the ticket, because the parameter is a reference that
    // may be gone when a key is clicked. data and dialogs are held by reference and must outlive
    // the view.
    const TicketsObject t = ticket;
    connect(share_, &QPushButton::clicked, this, [&data, &dialogs, t]() {
        const int n = resendTicket(data, t);
        dialogs.snackbar("Alert", std::to_string(n) + " records sent to the other terminals");
    });
    connect(email_, &QPushButton::clicked, this, [this, &dialogs, t]() {
        // mail_ is read at the click, not at construction, so a mailer set later still takes
        // effect.
        if (mail_) mail_(t);
        else dialogs.toast("This terminal cannot e-mail receipts: print the receipt instead.");
    });
}

void mailReceiptsThrough(QWidget* card, PrintController& printer) {
    auto* header = card ? card->findChild<CartHeaderView*>() : nullptr;
    if (!header) return;
    header->setMailer([&printer](const TicketsObject& t) {
        // The lambda captures nothing and takes the ticket by value: parameters live in the
        // coroutine's frame, while captures would die with the temporary lambda when this
        // statement ends. The task is not awaited, so the handler returns before the mail is done,
        // and printer must outlive it.
        [](PrintController& p, TicketsObject ticket) -> QCoro::Task<void> { co_await p.emailReceipt(std::move(ticket)); }(printer, t);
    });
}

}  // namespace vorn::ui
