#include "app/DeviceAdapters.h"

#include "base/Pref.h"
#include "core/Log.h"
#include "events/EventController.h"
#include "printing/PrintController.h"
#include "sync/Sync.h"
#include "sync/SyncController.h"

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

void ShellPrinterTest::printKitchen(const std::string& ticketId, const PrinterObject& printer, bool online) {
    PrintController* p = printer_ ? printer_() : nullptr;
    if (!p) return;
    KitchenPrintOptions o;
    o.printerObject = printer;
    o.testPrint = true;
    o.fromOnlineOrder = online;
    std::optional<std::string> id = ticketId;
    QCoro::Task<KitchenRun> t = p->printToKitchen(std::move(id), std::move(o));
    (void)t;
}

void ShellPrinterTest::printBill(const TicketsObject& ticket, const PrinterObject& printer) {
    PrintController* p = printer_ ? printer_() : nullptr;
    if (!p) return;
    QCoro::Task<void> t = p->printToPrinter(ticket, printer);
    (void)t;
}

void ShellPrintRelayListener::startListingforPrintQueue() {
    events::EventController* ev = events_ ? events_() : nullptr;
    if (!ev) {
        Log::info(QStringLiteral("printers"),
                  QStringLiteral("relay master: the cloud event channel is not open; jobs are taken once it is"));
        return;
    }
    std::function<PrintController*()> printer = printer_;
    ev->listen("print_terminal_" + events::EventNames::T(pref_), [printer](const events::SioEvent& e) {
        if (PrintController* p = printer ? printer() : nullptr) p->sentPrintFromEvent(e.data());
    });
}

QCoro::Task<Status> ShellSyncRefresh::syncRefresh() {
    Sync* s = sync_ ? sync_() : nullptr;
    SyncController* c = controller_ ? controller_() : nullptr;
    if (!s || !c) co_return fail("The sync service has not started yet: try again in a moment.", Error::Code::NotFound);
    QCoro::Task<void> upload = s->upSyncOtherDataChanges();
    co_await upload;
    Status asked = co_await c->syncRefresh();
    co_return asked;
}

}  // namespace vorn
