#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

#include "base/Dialogs.h"
#include "session/FirstDownload.h"
#include "session/SessionPorts.h"
#include "base/Navigator.h"
#include "access/PinGate.h"
#include "access/StaffDirectory.h"

namespace vorn {

class Clock;
class Pref;
class Program;
class UpdateCenter;
namespace store {
class Store;
}

// The long-lived pieces the shell's screens share: settings, database, clock, navigator, dialogs, staff
// lookups, the PIN gate and the first download. Made once at start-up; tests make their own.
class AppServices {
public:
    AppServices(Pref& pref, store::Store& db, const Clock& clock);
    ~AppServices();

    Pref& pref;
    store::Store& db;
    const Clock& clock;
    Navigator nav;
    Dialogs dialogs{nav};
    StaffDirectory staff{db};
    PinGate gate{nav, pref, staff};
    FirstDownload download{db, pref};
    // This device's identifier from the platform (may be empty: none).
    std::function<QString()> deviceId;
    // The shift controller's shift-open flag, shown as the dot of the window's top strip (none: no dot).
    std::function<bool()> shiftOpen;
    // The global state's duties the checks set going (the entry point sets it; none: nothing is started).
    ShellDuties* duties = nullptr;
    // The program's data, print, cluster and card-terminal services (the entry point sets it; the shell's
    // own tests run without).
    Program* program = nullptr;
    // The update checker, made at its first use (by the factory when one is set).
    std::function<std::unique_ptr<UpdateCenter>()> updateCenterFactory;
    UpdateCenter& updateCenter();
    // Timings of the start-up screens (tests shorten them).
    int splashMs = 3000;
    int homeDelayMs = 1000;
    int registrationGraceMs = 5000;

    // Signs the terminal out: the settings and the local data are wiped and the login screen is all that is left.
    // With the program running (signOut set), what waits for upload goes up first, and while sales still
    // wait the terminal stays signed in and a dialog says why.
    QCoro::Task<void> logout();
    // The program's sign-out through the cloud sync: erases what a sign-out erases, or refuses with a
    // message (the entry point's program sets it; empty: the settings and the database are wiped here).
    std::function<QCoro::Task<Status>()> signOut;
    // Settles a card payment that a stop left without an outcome, asking the terminal that took it (the
    // entry point's program sets it; empty: the record stays for a start that has it).
    std::function<QCoro::Task<void>()> recoverCardPayment;
    // Joins the cloud event channel and registers its listeners under the names the settings give now; the
    // checks call it once an account is signed in and again once a terminal is registered (the entry
    // point's program sets it; empty: no channel).
    std::function<void()> startEvents;

private:
    std::unique_ptr<UpdateCenter> update_;
};

}  // namespace vorn
