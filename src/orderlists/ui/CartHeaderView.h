#pragma once
#include <QScrollArea>

#include "orderlists/CartHeaderFacts.h"
#include "sales/TicketsObject.h"

class QLabel;
class QPushButton;

namespace vorn {
class DatabaseController;
class Dialogs;
}  // namespace vorn

namespace vorn::ui {

// The head of a ticket card: who and what the ticket is for, when it was made and paid, its adjustments,
// the delivery details and its payments. The id copies to the clipboard; the share key sends the ticket's
// records to the other terminals again. At most 200 px high; it scrolls beyond.
class CartHeaderView : public QScrollArea {
    Q_OBJECT
public:
    CartHeaderView(const TicketsObject& ticket, DatabaseController& data, Dialogs& dialogs, const QTimeZone& zone,
                   QWidget* parent = nullptr);
    const CartHeaderFacts& facts() const { return facts_; }
    QPushButton* invoiceButton() const { return invoice_; }
    QPushButton* shareButton() const { return share_; }
    QPushButton* emailButton() const { return email_; }

private:
    CartHeaderFacts facts_;
    QPushButton* invoice_;
    QPushButton* share_;
    QPushButton* email_;
};

}  // namespace vorn::ui
