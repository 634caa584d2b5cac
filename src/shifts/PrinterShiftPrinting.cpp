#include "shifts/PrinterShiftPrinting.h"

#include "data/DatabaseController.h"
#include "printing/CashUpPrint.h"
#include "printing/PrintController.h"
#include "printing/TimeSheetPrint.h"

namespace vorn {

namespace {
// A print job nobody waits for; the print service is program-long and says its own failures.
QCoro::Task<void> detached(PrintController* printer, PrintJob job) { co_await printer->sentPrint(std::move(job)); }
QCoro::Task<void> pulse(PrintController* printer) { co_await printer->openDrawer(true); }
QCoro::Task<void> report(PrintController* printer, QByteArray bytes) { co_await printer->reportPrint(std::move(bytes), true); }
}  // namespace

void PrinterShiftPrinting::openDrawer() { pulse(&printer_); }

void PrinterShiftPrinting::printCashUp(const Json& record) { report(&printer_, CashUpPrint::build(pref_, clock_, record)); }

void PrinterShiftPrinting::printReport(const QByteArray& job) { report(&printer_, job); }

void PrinterShiftPrinting::printTimeSheet(const std::vector<std::pair<std::string, int64_t>>& entries) {
    TimeSheetPrint::Entries sheet;
    for (const auto& [name, seconds] : entries) sheet.emplace_back(name, seconds);
    for (const PrinterObject& p : data_.venue().loadPrinterByType("PRINTER_RECEIPT")) {
        PrintJob job;
        job.printer = p;
        job.bytes = TimeSheetPrint::getTimePrint(pref_, clock_, p, sheet);
        detached(&printer_, std::move(job));
    }
}

}  // namespace vorn
