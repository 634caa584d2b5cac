#include "app/DeviceAdapters.h"

#include "printing/PrintController.h"
#include "sync/Sync.h"

namespace vorn {

bool ShellLabelPrinter::hasPrinter(bool receiptPrinter) {
    PrintController* p = printer_ ? printer_() : nullptr;
    return p && !p->records().loadPrinterByType(receiptPrinter ? "PRINTER_RECEIPT" : "PRINTER_LABEL").empty();
}

void ShellLabelPrinter::send(QByteArray bytes, bool receiptPrinter) {
    PrintController* p = printer_ ? printer_() : nullptr;
    if (!p) return;
    QCoro::Task<void> t = p->reportPrint(std::move(bytes), receiptPrinter);
    (void)t;
}

QCoro::Task<bool> ShellSyncRefresh::syncRefresh() {
    Sync* s = sync_ ? sync_() : nullptr;
    if (!s) co_return false;
    QCoro::Task<void> upload = s->upSyncOtherDataChanges();
    co_await upload;
    co_return true;
}

}  // namespace vorn
