/*
 * Shows a closed ticket with its header, its lines and the keys for reprinting, refunding or
 * undoing a void. Taps on lines go into selection_, and refresh then redraws the lines and the
 * refund key from it, so the amount on the key follows the selection. The card changes no ticket
 * itself: each key emits a signal with the card's own copy of the ticket, and the receiver does
 * the work.
 */
#include "orderlists/ui/PaidCard.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ShownMoney.h"
#include "core/Money.h"
#include "base/ui/WrapButton.h"
#include "orderlists/ui/CartHeaderView.h"
#include "orderlists/ui/TicketLinesView.h"

namespace vorn::ui {

PaidCard::PaidCard(const TicketsObject& ticket, std::vector<OrderModel> lines, DatabaseController& data, Dialogs& dialogs,
                   const QTimeZone& zone, bool retail, QWidget* parent)
    : QFrame(parent), ticket_(ticket), selection_(ticket, std::move(lines)) {
    setObjectName(QStringLiteral("ticketCard"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);
    col->addWidget(new CartHeaderView(ticket, data, dialogs, zone));
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    lines_ = new TicketLinesView;
    col->addWidget(lines_, 1);
    connect(lines_, &TicketLinesView::lineTapped, this, &PaidCard::tapLine);
    // The keys stand in rows of two: a card beside the list is narrow.
    auto* row = new QGridLayout;
    row->setSpacing(6);
    const bool voided = ticket.ticketStatus == "VOID";
    auto add = [&](const QString& label, void (PaidCard::*signal)(const TicketsObject&)) {
        auto* b = new WrapButton(label);
        b->setObjectName(QStringLiteral("cardKey"));
        b->setMinimumHeight(60);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // signal is captured by value because add ends with the constructor, long before a click.
        connect(b, &QPushButton::clicked, this, [this, signal]() { Q_EMIT(this->*signal)(ticket_); });
        buttons_ << b;
        return b;
    };
    add(QStringLiteral("Reprint Receipt"), &PaidCard::reprintReceipt);
    // A void ticket offers Reprint Receipt and Undo Void. Other tickets offer receipt and refund,
    // plus the kitchen reprint when not retail.
    if (!voided) refund_ = add(refundLabel(), &PaidCard::refund);
    if (!retail && !voided) add(QStringLiteral("Reprint Kitchen"), &PaidCard::reprintKitchen);
    if (voided) add(QStringLiteral("Undo Void"), &PaidCard::undoVoid);
    const int perRow = buttons_.size() == 1 ? 1 : 2;
    // With three keys and two per row, keys 0 and 1 take row 0 and key 2 starts row 1.
    for (int i = 0; i < buttons_.size(); ++i) row->addWidget(buttons_[i], i / std::max(1, perRow), i % std::max(1, perRow));
    col->addLayout(row);
    refresh();
}

QString PaidCard::refundLabel() const { return QStringLiteral("Refund ") + shownMoney(fromCents(selection_.amountCents())); }

void PaidCard::tapLine(size_t line) {
    selection_.tap(line);
    refresh();
}

void PaidCard::refresh() {
    const bool voided = ticket_.ticketStatus == "VOID";
    // The lines ask these callbacks by index, so the indexes must match selection_.lines(). On a
    // void ticket the tap test is false for every line.
    lines_->setLines(
        selection_.lines(), [this, voided](size_t i) { return !voided && selection_.tappable(i); },
        [this](size_t i) { return static_cast<int>(selection_.units(i)); });
    // A void ticket has no refund key, hence the test.
    if (refund_) {
        refund_->setText(refundLabel());
        // A ticket refunded in full has nothing to give back.
        refund_->setVisible(selection_.amountCents() > 0);
    }
}

QStringList PaidCard::buttonLabels() const {
    QStringList out;
    for (auto* b : buttons_) out << b->text();
    return out;
}

// Matches by prefix because the refund key's text carries a changing amount: "Refund" finds it at
// any sum. The first match in the order of creation wins, so "Reprint" gives the receipt key, and
// a hidden refund key is found too.
QPushButton* PaidCard::button(const QString& startsWith) const {
    for (auto* b : buttons_)
        if (b->text().startsWith(startsWith)) return b;
    return nullptr;
}

}  // namespace vorn::ui
