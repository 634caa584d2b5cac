#pragma once
#include <QString>
#include <functional>

namespace vorn {
class Clock;
class DatabaseController;
class Dialogs;
class LoopedController;
class Navigator;
class Pref;
class Sync;
class SyncController;
}  // namespace vorn

namespace vorn::ui {

class RouteTable;

// What the cloud sync's pages run on; the program's services come up after the window, so they are asked
// for per page (none: the page says the program is not running yet).
struct SyncPageServices {
    Navigator& nav;
    Dialogs& dialogs;
    const Clock& clock;
    std::function<Sync*()> sync;
    std::function<SyncController*()> controller;
    std::function<DatabaseController*()> data;
    std::function<LoopedController*()> history;
    QString exportFolder;  // where "Sync Info" writes its copy of the database
    // The routes the maintenance pages stand at (the settings' administration tools open them).
    QString syncInfoRoute, reuploadRoute, dataDownloadRoute;
};

// The progress dialog at routes::kSyncProgress and the maintenance pages at their routes.
void registerSyncPages(RouteTable& routes, SyncPageServices services);

}  // namespace vorn::ui
