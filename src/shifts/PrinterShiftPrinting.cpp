/*
 * Passes the shift area's prints and the drawer pulse to the print controller. The methods start a
 * coroutine and drop its task, so callers neither wait for the printer nor learn how the job
 * ended. The controller has to outlive the jobs started on it.
 */
#include "shifts/PrinterShiftPrinting.h"

#include "data/DatabaseController.h"
#include "printing/CashUpPrint.h"
#include "printing/PrintController.h"
#include "printing/TimeSheetPrint.h"

namespace vorn {

namespace {
QCoro::Task<void> pulse(PrintController* printer) { co_await printer->openDrawer(true); }
// The bytes are taken by value so that the coroutine owns them; the caller's array may be gone
// before the print ends.
QCoro::Task<void> report(PrintController* printer, QByteArray bytes) { co_await printer->reportPrint(std::move(bytes), true); }
}  // namespace

void PrinterShiftPrinting::openDrawer() { pulse(&printer_); }

void PrinterShiftPrinting::printCashUp(const Json& record) { report(&printer_, CashUpPrint::build(pref_, clock_, record)); }

void PrinterShiftPrinting::printReport(const QByteArray& job) { report(&printer_, job); }

void PrinterShiftPrinting::printTimeSheet(const std::vector<std::pair<std::string, int64_t>>& entries) {
    TimeSheetPrint::Entries sheet;
    for (const auto& [name, seconds] : entries) sheet.emplace_back(name, seconds);
    // Built for the printer it goes to: the report print's first receipt printer.
    const std::vector<PrinterObject> printers = data_.venue().loadPrinterByType("PRINTER_RECEIPT");
    // With no receipt printer the call ends without a print or a message.
    if (printers.empty()) return;
    report(&printer_, TimeSheetPrint::getTimePrint(pref_, clock_, printers.front(), sheet));
}

}  // namespace vorn
