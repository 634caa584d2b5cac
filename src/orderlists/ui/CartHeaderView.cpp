#include "orderlists/ui/CartHeaderView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "data/DatabaseController.h"
#include "orderlists/TicketResend.h"
#include "shared/ui/LookupViews.h"

namespace vorn::ui {

namespace {
QLabel* text(const QString& t, int px = 15, bool bold = false) {
    auto* l = new QLabel(t);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    // Long names give way instead of widening the card.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}
}  // namespace

CartHeaderView::CartHeaderView(const TicketsObject& ticket, DatabaseController& data, Dialogs& dialogs,
                               const QTimeZone& zone, QWidget* parent)
    : QScrollArea(parent), facts_(cartHeaderFacts(ticket, data, zone)) {
    setObjectName(QStringLiteral("cartHeader"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMaximumHeight(200);
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(10, 6, 10, 6);
    col->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->addWidget(text(facts_.identity, 18, true), 1);
    if (facts_.pager) top->addWidget(text(QStringLiteral("Pager No : ") + *facts_.pager, 15, true));
    email_ = new QPushButton(QStringLiteral("E-mail"));
    email_->setObjectName(QStringLiteral("headerKey"));
    share_ = new QPushButton(QStringLiteral("Resend"));
    share_->setObjectName(QStringLiteral("headerKey"));
    share_->setToolTip(QStringLiteral("Send this ticket to the other terminals again"));
    top->addWidget(email_);
    top->addWidget(share_);
    col->addLayout(top);

    auto* inv = new QHBoxLayout;
    inv->addWidget(text(QStringLiteral("Invoice : "), 15, false));
    invoice_ = new QPushButton(facts_.invoice);
    invoice_->setObjectName(QStringLiteral("invoiceId"));
    invoice_->setFlat(true);
    inv->addWidget(invoice_);
    inv->addStretch();
    col->addLayout(inv);
    col->addWidget(text(QStringLiteral("Created : ") + facts_.created));
    if (facts_.kioskPromised) col->addWidget(text(QStringLiteral("Kiosk Promised Delivery Time : ") + *facts_.kioskPromised));
    if (facts_.pay) col->addWidget(text(QStringLiteral("Pay : ") + *facts_.pay));
    for (const auto& [label, amount] : facts_.adjustments) col->addWidget(text(label + amount));
    if (facts_.customerLine) col->addWidget(text(*facts_.customerLine, 15, true));
    if (facts_.addressLine) col->addWidget(text(*facts_.addressLine));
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
    const TicketsObject t = ticket;
    connect(share_, &QPushButton::clicked, this, [&data, &dialogs, t]() {
        const int n = resendTicket(data, t);
        dialogs.snackbar("Alert", std::to_string(n) + " records sent to the other terminals");
    });
    connect(email_, &QPushButton::clicked, this, [&dialogs]() {
        dialogs.toast("E-mailed receipts are not available yet: print the receipt instead.");
    });
}

}  // namespace vorn::ui
