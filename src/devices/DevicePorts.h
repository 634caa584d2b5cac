#pragma once
// What the label and visibility screens need of the rest of the program that they may not reach
// themselves; the shell implements these (src/app) and tests fake them.
#include <QByteArray>
#include <QCoroTask>

namespace vorn {

// The printers a label goes to: the first receipt printer, or the first label printer.
class LabelPrinter {
public:
    virtual ~LabelPrinter() = default;
    virtual bool hasPrinter(bool receiptPrinter) = 0;
    // Queues the job; nobody waits for the printer.
    virtual void send(QByteArray bytes, bool receiptPrinter) = 0;
};

// The back office's "make every terminal sync" request; true when it was accepted.
class SyncRefreshPort {
public:
    virtual ~SyncRefreshPort() = default;
    virtual QCoro::Task<bool> syncRefresh() = 0;
};

}  // namespace vorn
