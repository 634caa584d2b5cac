#pragma once
#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "order/OrderRoutes.h"

namespace vorn {

class ScaleChannel;

class AppPlatform;
class Clock;
class DatabaseController;
class Dialogs;
class Navigator;
class PinGate;
class Pref;
class TableController;

// What the table screen asks of subsystems above or beside it; the shell implements it on the real
// services. Each call returns at once (nothing the screen waits for), and a missing subsystem does nothing.
class TableScreenHooks {
public:
    virtual ~TableScreenHooks() = default;
    // With shifts on, opens the shift page when no shift is open.
    virtual void checkShiftStatus() {}
    // Connects the cloud event channel and its listeners (a repeated call adds none).
    virtual void startEventListening() {}
    // The down-sync of a resume: nothing with the local link on, else an up-sync then the aggregate download.
    virtual void downSync() {}
    // The dark-theme flag of the global state.
    virtual bool darkTheme() const { return false; }
    // The name of a terminal of the account ("" when unknown).
    virtual QCoro::Task<std::string> terminalName(int64_t terminalId) {
        (void)terminalId;
        co_return std::string();
    }
};

// The program-long parts behind the table screen, made by the program.
struct TableContext {
    DatabaseController& data;
    TableController& tables;
    TableScreenHooks& hooks;
    AppPlatform& platform;
};

// Everything the table pages are built from. The shell's window registers the pages before the program
// runs, so the program's part is looked up when a page is made (none: the program has not started).
struct TableServices {
    Navigator& nav;
    Dialogs& dialogs;
    PinGate& gate;
    Pref& pref;
    const Clock& clock;
    std::function<TableContext*()> context;
    // The routes of the screens the table screen opens, named by the shell.
    QString orderRoute = routes::kOrder;
    QString ordersRoute;
    // The menu's screens of other areas (empty: not offered).
    QString shiftsRoute;
    QString attendanceRoute;
    QString reportRoute;    // args {"start": null, "end": microseconds}
    QString settingsRoute;  // behind the staff PIN with "Settings"
    QString cashRoute;      // the cash movements and the drawer
    // The server's module switch "ENABLE_CASHIN_CASHOUT" for this terminal (none: off; the setting "CASH_IN_VISIBILITY" shows it too).
    std::function<bool()> cashModule;
    QString customersRoute;  // the customer list (empty: not offered)
    // The scale's own channel, for the menu's "Restart Scale" (none: the entry says it is unavailable).
    ScaleChannel* scale = nullptr;
};

}  // namespace vorn
