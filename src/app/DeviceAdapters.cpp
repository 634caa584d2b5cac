/*
 * Connects the device screens' ports to the print, sync and event services. The adapters hold
 * getter functions instead of the services, and call them at each use, so a service may start
 * later or be replaced; a null answer means that it is not running. Label calls then do nothing,
 * while the test prints and the sync answer with a text for the user. For test prints an empty
 * optional means success.
 */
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
    // A QCoro task starts at once and runs on after its handle is dropped, so the caller does not
    // wait and learns nothing of the outcome here.
    QCoro::Task<void> t = p->reportPrint(std::move(bytes), receiptPrinter);
    (void)t;
}

namespace {
// Why a test print did not print, from how the printer took it (none: it printed).
std::optional<std::string> testOutcome(const PrintOutcome& out) {
    if (out.ok()) return std::nullopt;
    if (out.error) return "The printer did not take the job (" + out.error->message + ").";
    // Reached when no error was given but the job still fell short, for example 1 of 2 copies.
    return "The printer took " + std::to_string(out.delivered) + " of " + std::to_string(out.copies) + " copies.";
}
}  // namespace

QCoro::Task<std::optional<std::string>> ShellPrinterTest::printKitchen(std::string ticketId, PrinterObject printer, bool online) {
    PrintController* p = printer_ ? printer_() : nullptr;
    if (!p) co_return std::string("No print service runs on this terminal.");
    KitchenPrintOptions o;
    o.printerObject = printer;
    o.testPrint = true;
    o.fromOnlineOrder = online;
    std::optional<std::string> id = ticketId;
    KitchenRun run = co_await p->printToKitchen(std::move(id), std::move(o));
    // Without this check an empty run would pass the loop below and be reported as printed.
    if (run.jobs.empty())
        co_return std::string("Nothing was sent: no line of the newest ticket belongs to this printer's categories or products.");
    // The first job that failed decides the answer; later ones are not looked at.
    for (const KitchenRun::Job& j : run.jobs) {
        if (j.buildError) co_return "The ticket could not be laid out for this printer (" + j.buildError->message + ").";
        if (j.outcome) {
            if (std::optional<std::string> why = testOutcome(*j.outcome)) co_return why;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<std::string>> ShellPrinterTest::printBill(TicketsObject ticket, PrinterObject printer) {
    PrintController* p = printer_ ? printer_() : nullptr;
    if (!p) co_return std::string("No print service runs on this terminal.");
    Result<PrintOutcome> out = co_await p->printTestBill(std::move(ticket), std::move(printer));
    if (!out) co_return "The bill could not be made (" + out.error().message + ").";
    co_return testOutcome(*out);
}

void ShellPrintRelayListener::startListingforPrintQueue() {
    events::EventController* ev = events_ ? events_() : nullptr;
    if (!ev) {
        Log::info(QStringLiteral("printers"),
                  QStringLiteral("relay master: the cloud event channel is not open; jobs are taken once it is"));
        return;
    }
    // The listener captures a copy of the getter, not this object, so it stays valid if the
    // adapter goes first. The print service is looked up again for each event, and an event that
    // finds none is dropped.
    std::function<PrintController*()> printer = printer_;
    ev->listen("print_terminal_" + events::EventNames::T(pref_), [printer](const events::SioEvent& e) {
        if (PrintController* p = printer ? printer() : nullptr) p->sentPrintFromEvent(e.data());
    });
}

QCoro::Task<Status> ShellSyncRefresh::syncRefresh() {
    Sync* s = sync_ ? sync_() : nullptr;
    SyncController* c = controller_ ? controller_() : nullptr;
    if (!s || !c) co_return fail("The sync service has not started yet: try again in a moment.", Error::Code::NotFound);
    QCoro::Task<Status> upload = s->upSyncOtherDataChanges();
    // The upload must finish before the others are asked, or they could sync before the edits have
    // reached the server.
    Status uploaded = co_await upload;
    // The other terminals are asked either way: what did go up reaches them.
    Status asked = co_await c->syncRefresh();
    // A failed upload decides the result and its code even when the other terminals were asked
    // successfully; the text then carries both outcomes. If the upload went well, the result of
    // asking them is returned as it is.
    if (!uploaded)
        co_return fail("The edits made here did not all go up: " + uploaded.error().message +
                           ". They stay on this terminal and are sent again at the next sync." +
                           (asked ? std::string(" The other terminals were asked to sync.") : " " + asked.error().message + "."),
                       uploaded.error().code);
    co_return asked;
}

}  // namespace vorn
