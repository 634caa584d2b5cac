#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "order/OrderRoutes.h"

namespace vorn {

class ScaleChannel;

class AppPlatform;
class ClusterLink;
class PaymentUtil;
class PrintController;
class SyncController;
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
    // The server's module switch of that name for this terminal ("ENABLE_CASHIN_CASHOUT", ...).
    virtual bool modulePermission(const std::string& name) const {
        (void)name;
        return false;
    }
    // The header's facts from the global state: online orders waiting, the cloud event channel, the
    // staff member signed in, and the tickets whose kitchen ticket did not print.
    virtual int pendingOnlineOrders() const { return 0; }
    virtual bool eventsOnline() const { return false; }
    virtual int64_t currentStaffId() const { return 0; }
    struct Unprinted {
        std::string ticketId;
        std::string shortId;  // "" when it has none
    };
    virtual std::vector<Unprinted> unprintedTickets() const { return {}; }
    // Silences the online-order alert before its screen opens.
    virtual void stopAlertSound() {}
    // Calls `onChange` (on the receiver's thread, while it lives) whenever the global state changes.
    virtual void watch(QObject* receiver, std::function<void()> onChange) {
        (void)receiver;
        (void)onChange;
    }
};

// The program-long parts behind the table screen, made by the program.
struct TableContext {
    DatabaseController& data;
    TableController& tables;
    TableScreenHooks& hooks;
    AppPlatform& platform;
    PaymentUtil* verifone = nullptr;       // the card terminal of the menu's cash-out
    PrintController* printer = nullptr;    // the drawer and the kitchen reprints
    ClusterLink* link = nullptr;           // the local-network link of the header's dot
    SyncController* sync = nullptr;        // the booking screens' back-office calls and downloads
    std::function<void()> bookingSound{};  // the chime of a pushed booking (none: silent)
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
    QString payLaterRoute{};
    QString syncRoute{};        // the full sync's progress dialog, args {"force", "dropTables"}
    QString onlineRoute{};      // the online orders screen
    QString onlineListRoute{};  // the pending online orders page with its accept panel (the menu's "Online Order")
    QString bookingsRoute{};    // the booking month view
    QString supportRoute{};     // the customer-support page
    QString officeRoute{};      // the back office's web site
    // Whether the time clock shows its time sheet ("TIME_SHEET_VISIBILITY", the shift area's setting).
    std::function<bool()> timeSheetShown{};
    // The scale's own channel, for the menu's "Restart Scale" (none: the entry says it is unavailable).
    ScaleChannel* scale = nullptr;
};

}  // namespace vorn
