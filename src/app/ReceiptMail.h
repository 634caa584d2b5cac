#pragma once
#include <QCoroTask>

#include "sales/TicketsObject.h"

namespace vorn {

class DatabaseController;
class Dialogs;
class Navigator;
class SyncController;

// E-mails a ticket with its lines and payment records through the back office. A ticket without a stored
// customer asks for a name and an address first; "Skip" sends nothing. A sent receipt is confirmed with a
// transient message; one the back office did not take is explained in a dialog.
class ReceiptMail {
public:
    ReceiptMail(DatabaseController& data, SyncController& sync, Navigator& nav, Dialogs& dialogs)
        : data_(data), sync_(sync), nav_(nav), dialogs_(dialogs) {}
    // The body posted: the ticket's invoice form with "payment_records" and the customer's members.
    Json body(const TicketsObject& ticket) const;
    QCoro::Task<void> send(TicketsObject ticket);

private:
    DatabaseController& data_;
    SyncController& sync_;
    Navigator& nav_;
    Dialogs& dialogs_;
};

}  // namespace vorn
