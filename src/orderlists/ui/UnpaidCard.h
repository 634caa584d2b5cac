#pragma once
#include <QFrame>

#include "sales/TicketsObject.h"

class QPushButton;

namespace vorn {
class DatabaseController;
class Dialogs;
class Pref;
}  // namespace vorn

namespace vorn::ui {

class TicketLinesView;

// The card of one open ticket: its header, its stored lines and the buttons its owner asks for ("Print
// bill", "Open", "Pay", "Kitchen Reprint"). The card acts on nothing itself: each button is a signal.
class UnpaidCard : public QFrame {
    Q_OBJECT
public:
    struct Flags {
        bool canKot = true;
        bool canOpen = true;
        bool canPay = true;
    };
    UnpaidCard(const TicketsObject& ticket, DatabaseController& data, Dialogs& dialogs, const Pref& pref, const QTimeZone& zone,
               Flags flags, QWidget* parent = nullptr);
    const TicketsObject& ticket() const { return ticket_; }
    QStringList buttonLabels() const;
    QPushButton* button(const QString& label) const;

Q_SIGNALS:
    void printBill(const vorn::TicketsObject& ticket);
    void open(const vorn::TicketsObject& ticket);
    void pay(const vorn::TicketsObject& ticket);
    void kitchenReprint(const vorn::TicketsObject& ticket);

private:
    TicketsObject ticket_;
    QList<QPushButton*> buttons_;
};

}  // namespace vorn::ui
