/*
 * Registers a page factory for each of the four sync routes. A factory runs when its page is
 * opened, asks for the services it needs at that moment and builds the page, or returns a plain
 * message label if one of them is absent. The navigator, the dialogs and the clock are held by
 * reference and must outlive the registered routes.
 */
#include "sync/ui/SyncPages.h"

#include <QLabel>
#include <QVBoxLayout>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/ui/RouteTable.h"
#include "sync/SyncRoutes.h"
#include "sync/ui/LoopedApi.h"
#include "sync/ui/ReuploadData.h"
#include "sync/ui/SyncInfo.h"
#include "sync/ui/SyncUI.h"

namespace vorn::ui {

namespace {
// Said in place of a page whose services are not running yet; closes itself from its back key.
QWidget* notRunning(Navigator& nav, const RouteEntry& e) {
    auto* w = new QLabel(QStringLiteral("The program is still starting; open this page again in a moment."));
    w->setAlignment(Qt::AlignCenter);
    w->setWordWrap(true);
    // Queued, so the close runs from the event loop and not inside the factory that is still
    // building the page. It is dropped if the label is destroyed first.
    QMetaObject::invokeMethod(
        w, [&nav, id = e.id]() { nav.close(id); }, Qt::QueuedConnection);
    return w;
}
}  // namespace

void registerSyncPages(RouteTable& routes, SyncPageServices services) {
    // Shared by all the factories, which run long after this function has returned.
    auto s = std::make_shared<SyncPageServices>(std::move(services));
    routes.add(routes::kSyncProgress, [s](const RouteEntry& e, QWidget* parent) -> QWidget* {
        // Both an unset getter and one that returns null count as not running.
        Sync* sync = s->sync ? s->sync() : nullptr;
        if (!sync) return notRunning(s->nav, e);
        return new SyncUI(*sync, s->nav, e, parent);
    });
    // Keeps the entry's id and not the entry, whose reference may be gone by the time the button
    // is pressed.
    auto back = [s](const RouteEntry& e) { return [nav = &s->nav, id = e.id]() { nav->close(id); }; };
    routes.add(s->syncInfoRoute, [s, back](const RouteEntry& e, QWidget* parent) -> QWidget* {
        Sync* sync = s->sync ? s->sync() : nullptr;
        SyncController* controller = s->controller ? s->controller() : nullptr;
        DatabaseController* data = s->data ? s->data() : nullptr;
        // Checked before the pointers are turned into references below.
        if (!sync || !controller || !data) return notRunning(s->nav, e);
        return new SyncInfo(UnSync::Services{*data, *controller, *sync, &s->dialogs, s->exportFolder}, back(e), parent);
    });
    routes.add(s->reuploadRoute, [s, back](const RouteEntry& e, QWidget* parent) -> QWidget* {
        SyncController* controller = s->controller ? s->controller() : nullptr;
        DatabaseController* data = s->data ? s->data() : nullptr;
        if (!controller || !data) return notRunning(s->nav, e);
        return new ReuploadData(ReuploadState::Services{*data, *controller, s->clock, &s->dialogs}, back(e), parent);
    });
    routes.add(s->dataDownloadRoute, [s, back](const RouteEntry& e, QWidget* parent) -> QWidget* {
        LoopedController* history = s->history ? s->history() : nullptr;
        if (!history) return notRunning(s->nav, e);
        return new LoopedApi(*history, s->clock, back(e), parent);
    });
}

}  // namespace vorn::ui
