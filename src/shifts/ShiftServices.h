#pragma once
#include <QCoroTask>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "record/Value.h"
#include "shifts/ReportTerminal.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class Navigator;
class PinGate;
class Pref;
class ShiftController;

// What the shift area prints: the drawer's pulse (stored as an opening), the staff time sheet, the
// cash-up receipt and the terminal report.
class ShiftPrinting {
public:
    virtual ~ShiftPrinting() = default;
    virtual void openDrawer() = 0;
    // One stored cash-up record (float count or end-of-shift cash-up) on the first receipt printer.
    virtual void printCashUp(const Json& record) = 0;
    // Staff name and seconds worked today, net of unpaid breaks, on the first receipt printer.
    virtual void printTimeSheet(const std::vector<std::pair<std::string, int64_t>>& entries) = 0;
    // A whole terminal report job for the first receipt printer.
    virtual void printReport(const QByteArray& job) = 0;
};

// The program-long services the shift page, the time clock and their dialogs are built on.
struct ShiftServices {
    Pref& pref;
    const Clock& clock;
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    DatabaseController& data;
    ShiftController& shifts;
    ShiftPrinting& printing;
    // The sync's sign-out (refused, with the reason said, while sales wait to go up).
    std::function<QCoro::Task<void>()> signOut;
    // The server's module switch "ENABLE_TIMESHEET" for this terminal (none: on).
    std::function<bool()> timesheetModule;
    // Routes of screens other areas own, as the program registers them.
    QString settingsRoute;
    QString cashUpListRoute;
    QString loginRoute;
    // This terminal runs the time-clock flavour: the clock is its first screen.
    bool timeClockFlavour = false;
    // The terminals whose drawer counts save themselves without asking ("CASHUP_SKIP_TERMINALS").
    std::function<std::vector<int64_t>()> skippingTerminals;
    // The account's terminals from the back office (empty when it cannot be reached).
    std::function<QCoro::Task<std::vector<ReportTerminal>>()> loadTerminals;
    // The terminals the report leaves out ("SELECTED_EXCLUSION_TERMINALS").
    std::function<std::vector<int64_t>()> excludedTerminals;
};

}  // namespace vorn
