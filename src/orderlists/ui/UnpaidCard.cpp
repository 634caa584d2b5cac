/*
 * Builds the card of an open ticket: header, lines and a grid of buttons. Settings, flags and the
 * kind of device decide which buttons exist. A press sends out the card's own copy of the ticket,
 * and the owner does the work.
 */
#include "orderlists/ui/UnpaidCard.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Config.h"
#include "data/DatabaseController.h"
#include "orderlists/OrderListSettings.h"
#include "base/ui/WrapButton.h"
#include "orderlists/ui/CartHeaderView.h"
#include "orderlists/ui/TicketLinesView.h"

namespace vorn::ui {

UnpaidCard::UnpaidCard(const TicketsObject& ticket, DatabaseController& data, Dialogs& dialogs, const Pref& pref, const QTimeZone& zone,
                       Flags flags, QWidget* parent)
    : QFrame(parent), ticket_(ticket) {
    setObjectName(QStringLiteral("ticketCard"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);
    col->addWidget(new CartHeaderView(ticket, data, dialogs, zone));
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    auto* lines = new TicketLinesView;
    // Read once from the stored ticket lines; the card does not follow later changes, so its owner
    // must make a new one.
    lines->setLines(data.tickets().getTickets(ticket.ticketId));
    col->addWidget(lines, 1);
    // The keys stand in rows of two: a card beside the list is narrow.
    auto* row = new QGridLayout;
    row->setSpacing(6);
    // Ties a button to one of the card's signals. The signal pointer is captured by value because
    // it is used long after this call has ended.
    auto add = [&](const QString& label, void (UnpaidCard::*signal)(const TicketsObject&)) {
        auto* b = new WrapButton(label);
        b->setObjectName(QStringLiteral("cardKey"));
        b->setMinimumHeight(60);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, [this, signal]() { Q_EMIT(this->*signal)(ticket_); });
        buttons_ << b;
    };
    if (orderlists::printBillOnUnpaidScreen(pref)) add(QStringLiteral("Print bill"), &UnpaidCard::printBill);
    if (flags.canOpen) add(QStringLiteral("Open"), &UnpaidCard::open);
    // A hand-held device gets no Pay button, whatever the flag says.
    if (flags.canPay && !Config::isHandHeld()) add(QStringLiteral("Pay"), &UnpaidCard::pay);
    if (flags.canKot) add(QStringLiteral("Kitchen Reprint"), &UnpaidCard::kitchenReprint);
    // A single button takes the full width. Three buttons land at row 0 column 0, row 0 column 1
    // and row 1 column 0.
    const int perRow = buttons_.size() == 1 ? 1 : 2;
    for (int i = 0; i < buttons_.size(); ++i) row->addWidget(buttons_[i], i / std::max(1, perRow), i % std::max(1, perRow));
    col->addLayout(row);
}

QStringList UnpaidCard::buttonLabels() const {
    QStringList out;
    for (auto* b : buttons_) out << b->text();
    return out;
}

// The label must match exactly. Null means that the card was built without that button.
QPushButton* UnpaidCard::button(const QString& label) const {
    for (auto* b : buttons_)
        if (b->text() == label) return b;
    return nullptr;
}

}  // namespace vorn::ui
