#pragma once
#include <QString>
#include <functional>

namespace vorn {

class ScaleChannel;

class AppPlatform;
class PaymentUtil;
class PrintController;
class Clock;
class DatabaseController;
class Dialogs;
class Navigator;
class PinGate;
class Pref;
class TableController;
class TableScreenHooks;

// The program-long services the table screen and its openers use. Openers keep a copy while they wait for
// the PIN or a dialog, so they never touch a screen that may have gone meanwhile.
struct TableScreenServices {
    Navigator* nav = nullptr;
    Dialogs* dialogs = nullptr;
    PinGate* gate = nullptr;
    Pref* pref = nullptr;
    const Clock* clock = nullptr;
    DatabaseController* data = nullptr;
    TableController* tables = nullptr;
    TableScreenHooks* hooks = nullptr;
    AppPlatform* platform = nullptr;
    QString orderRoute;   // the order screen
    QString ordersRoute;  // the list of open orders (empty: none)
    // The menu's screens of other areas (empty: not offered).
    QString shiftsRoute;
    QString attendanceRoute;
    QString reportRoute;
    QString settingsRoute;
    QString cashRoute;
    QString customersRoute;
    std::function<bool()> cashModule;
    std::function<bool()> timeSheetShown;
    ScaleChannel* scale = nullptr;
    QString payLaterRoute;
    QString syncRoute;
    QString onlineRoute;
    QString onlineListRoute;
    QString bookingsRoute;
    QString supportRoute;
    QString officeRoute;
    PaymentUtil* verifone = nullptr;
    PrintController* printer = nullptr;
};

}  // namespace vorn
