#pragma once
#include <QScrollArea>
#include <functional>

#include "orderlists/CartHeaderFacts.h"
#include "sales/TicketsObject.h"

class QLabel;
class QPushButton;

namespace vorn {
class DatabaseController;
class Dialogs;
class PrintController;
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
    // What the envelope key does with the ticket: the program's receipt e-mail.
    void setMailer(std::function<void(const TicketsObject&)> mail) { mail_ = std::move(mail); }

private:
    CartHeaderFacts facts_;
    QPushButton* invoice_;
    QPushButton* share_;
    QPushButton* email_;
    std::function<void(const TicketsObject&)> mail_;
};

// The card's header e-mails its ticket through the print service's receipt e-mail.
void mailReceiptsThrough(QWidget* card, PrintController& printer);

}  // namespace vorn::ui
