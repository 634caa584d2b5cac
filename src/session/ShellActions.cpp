#include "session/ShellActions.h"

#include "session/AppServices.h"
#include "session/UpdateCenter.h"

namespace vorn::shell {

QCoro::Task<bool> syncNow(AppServices& app) {
    // A second tap while the download runs waits for nothing and says so.
    if (app.download.running()) {
        app.dialogs.snackbar("Alert", "A sync is already running");
        co_return false;
    }
    Status st = co_await app.download.run();
    if (!st) {
        app.dialogs.snackbar("Alert", "Sync failed: " + st.error().message + ". Check the network and try again.");
        co_return false;
    }
    app.dialogs.snackbar("Alert", "Sync Finished");
    co_return true;
}

QCoro::Task<bool> checkForUpdate(AppServices& app) {
    UpdateCenter& updates = app.updateCenter();
    const bool offered = co_await updates.check();
    if (offered) co_return true;  // its own dialog offers the new build
    const QString why = updates.lastError();
    if (why.isEmpty()) app.dialogs.snackbar("Alert", "No update available: this is the newest version");
    else app.dialogs.snackbar("Alert", "Update check failed: " + why.toStdString() + ". Try again later.");
    co_return false;
}

}  // namespace vorn::shell
