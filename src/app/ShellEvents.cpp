#include "app/ShellEvents.h"

#include "core/Log.h"
#include "events/EventController.h"
#include "sync/Sync.h"
#include "sync/SyncController.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("events");
}

QCoro::Task<void> ShellNoticeDownloads::fullSync() {
    QCoro::Task<bool> running = sync_.sync();
    const bool ran = co_await running;
    if (!ran)
        Log::info(kArea, QStringLiteral("the full sync a notice asked for did not run (another one runs, or no terminal is logged in)"));
}

QCoro::Task<void> ShellNoticeDownloads::download(std::string member) {
    const QString name = QString::fromStdString(member);
    QCoro::Task<Status> running = controller_.downSync(std::move(member));
    Status st = co_await running;
    if (!st)
        Log::warning(kArea, QStringLiteral("%1 asked for by a notice failed: %2").arg(name, QString::fromStdString(st.error().message)));
}

QCoro::Task<void> ShellNoticeDownloads::downSync() {
    QCoro::Task<bool> running = sync_.downSync(false);
    const bool ran = co_await running;
    (void)ran;  // not logged in: nothing to fetch
}

void ShellSyncPush::fireEvent(const std::string& text) { channel_.fireEvent(text); }

}  // namespace vorn
