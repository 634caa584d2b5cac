#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <string>

#include "core/Result.h"
#include "settings/SettingsRoutes.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class KdsController;
class Navigator;
class Pref;

// What the kitchen display asks of the shell's other services; a missing one does nothing.
class KdsHooks {
public:
    virtual ~KdsHooks() = default;
    // The dark-theme flag of the global state.
    virtual bool darkTheme() const { return true; }
    // The local-network link: whether it is up, and a tap (reconnect) or long press (close) on its dot.
    virtual bool linkConnected() const { return false; }
    virtual void reconnectLink() {}
    virtual void closeLink() {}
    // Whether the cloud event channel is connected.
    virtual bool eventsOnline() const { return false; }
};

// The program-long parts behind the kitchen display, made by the program.
struct KdsContext {
    DatabaseController& data;
    KdsController& kds;
    KdsHooks& hooks;
};

// Everything the kitchen display's pages are built from. The shell's window registers the pages before the
// program runs, so the program's part is looked up when a page is made (none: the program has not started).
struct KdsServices {
    Navigator& nav;
    Dialogs& dialogs;
    Pref& pref;
    const Clock& clock;
    std::function<KdsContext*()> context;
    // The application's main settings screen, opened from the kitchen display's settings.
    QString settingsRoute = routes::kSettings;
};

}  // namespace vorn
