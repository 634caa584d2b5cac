#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

#include "base/Dialogs.h"
#include "app/FirstDownload.h"
#include "base/Navigator.h"
#include "access/PinGate.h"
#include "access/StaffDirectory.h"

namespace vorn {

class Pref;
class UpdateCenter;
namespace store {
class Store;
}

// The long-lived pieces the shell's screens share: settings, database, navigator, dialogs, staff lookups,
// the PIN gate and the first download. Made once at start-up; tests make their own.
class AppServices {
public:
    AppServices(Pref& pref, store::Store& db);
    ~AppServices();

    Pref& pref;
    store::Store& db;
    Navigator nav;
    Dialogs dialogs{nav};
    StaffDirectory staff{db};
    PinGate gate{nav, pref, staff};
    FirstDownload download{db};
    // This device's identifier from the platform (may be empty: none).
    std::function<QString()> deviceId;
    // The global state's background duties the checks start (the entry point connects them; tests leave them).
    std::function<void()> refreshTerminals;   // terminal list refresh and status ping
    std::function<void()> fetchPermissions;   // the server permission fetch after registration
    std::function<bool()> serverLocked;       // the back office keeps this terminal locked
    // The update checker, made at its first use (by the factory when one is set).
    std::function<std::unique_ptr<UpdateCenter>()> updateCenterFactory;
    UpdateCenter& updateCenter();
    // Timings of the start-up screens (tests shorten them).
    int splashMs = 3000;
    int homeDelayMs = 1000;
    int registrationGraceMs = 5000;

    // Signs the terminal out: the settings and the local data are wiped and the login screen is all that is left.
    QCoro::Task<void> logout();

private:
    std::unique_ptr<UpdateCenter> update_;
};

}  // namespace vorn
