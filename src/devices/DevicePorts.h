#pragma once
// What the label and visibility screens need of the rest of the program that they may not reach
// themselves; the shell implements these (src/app) and tests fake them.
#include <QByteArray>
#include <QCoroTask>

#include "core/Result.h"
#include <optional>
#include <string>

#include "sales/TicketsObject.h"
#include "venue/PrinterObject.h"

namespace vorn {

// The printers a label goes to: the first receipt printer, or the first label printer.
class LabelPrinter {
public:
    virtual ~LabelPrinter() = default;
    virtual bool hasPrinter(bool receiptPrinter) = 0;
    // Queues the job; nobody waits for the printer.
    virtual void send(QByteArray bytes, bool receiptPrinter) = 0;
};

// The back office's "make every terminal sync" request, after this terminal's own catalogue edits went
// up; the failure says why it did not go through.
class SyncRefreshPort {
public:
    virtual ~SyncRefreshPort() = default;
    virtual QCoro::Task<Status> syncRefresh() = 0;
};

// The printer page's test print on the printer just saved. Each call completes once the printer took the
// job or refused it, and answers why nothing printed (none: it printed); the page says it, so the print
// service opens no failure dialog of its own for it.
class PrinterTestPort {
public:
    virtual ~PrinterTestPort() = default;
    // The ticket as a kitchen ticket on this printer (`online`: as an online order prints), all its lines,
    // leaving the ticket as it is.
    virtual QCoro::Task<std::optional<std::string>> printKitchen(std::string ticketId, PrinterObject printer, bool online) = 0;
    // The ticket's bill on this printer.
    virtual QCoro::Task<std::optional<std::string>> printBill(TicketsObject ticket, PrinterObject printer) = 0;
};

// The relay master's subscription to the print jobs other terminals send it ("print_terminal_" and its
// terminal id); made once however often it is asked for.
class PrintRelayListener {
public:
    virtual ~PrintRelayListener() = default;
    virtual void startListingforPrintQueue() = 0;
};

}  // namespace vorn
