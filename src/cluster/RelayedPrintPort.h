#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <string>

#include "sales/TicketsObject.h"

namespace vorn {

// What another terminal asks this one to print, handed to the print controller, which lives beside the
// cluster link and is set once printing exists.
class RelayedPrintPort {
public:
    virtual ~RelayedPrintPort() = default;
    // On this terminal's kitchen printers only: a job that came over the link is never sent on again.
    virtual QCoro::Task<void> printRelayedKitchen(std::string ticketId, bool fromOnlineOrder, bool reprintKot, std::string printedFrom) = 0;
    virtual QCoro::Task<void> printReceipt(TicketsObject ticket) = 0;
    // Ready-made receipt bytes for the first receipt printer.
    virtual QCoro::Task<void> reportPrint(QByteArray bytes) = 0;
};

}  // namespace vorn
