#pragma once
#include "shifts/ShiftServices.h"

namespace vorn {

class PrintController;

// The shift area's prints on the terminal's print service, each on the first receipt printer.
class PrinterShiftPrinting : public ShiftPrinting {
public:
    PrinterShiftPrinting(PrintController& printer, DatabaseController& data, const Pref& pref, const Clock& clock)
        : printer_(printer), data_(data), pref_(pref), clock_(clock) {}
    void openDrawer() override;
    void printCashUp(const Json& record) override;
    void printTimeSheet(const std::vector<std::pair<std::string, int64_t>>& entries) override;
    void printReport(const QByteArray& job) override;

private:
    PrintController& printer_;
    DatabaseController& data_;
    const Pref& pref_;
    const Clock& clock_;
};

}  // namespace vorn
