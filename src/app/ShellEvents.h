#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <string>

#include "core/Result.h"
#include "record/Value.h"

#include "events/DataChangeNotices.h"
#include "events/RemoteMaintenance.h"
#include "sync/Sync.h"

namespace vorn::events {
class EventController;
}

namespace vorn {

class Dialogs;
class Navigator;
class Sync;
class SyncController;

// The downloads the data-change notices ask for, run by the cloud sync.
class ShellNoticeDownloads : public events::NoticeDownloads {
public:
    ShellNoticeDownloads(Sync& sync, SyncController& controller) : sync_(sync), controller_(controller) {}
    QCoro::Task<void> fullSync() override;
    QCoro::Task<void> download(std::string member) override;
    QCoro::Task<void> downSync() override;

private:
    Sync& sync_;
    SyncController& controller_;
};

// The remote commands over the shell's services. Erasing commands go through the sync's guards: what
// waits is uploaded first, and while anything still waits nothing is erased and the reason is shown.
class ShellMaintenance : public events::MaintenancePort {
public:
    struct Services {
        Sync& sync;
        Navigator& nav;
        Dialogs& dialogs;
        QString syncRoute;   // the non-dismissible sync progress page
        QString loginRoute;  // where a signed-out terminal starts
        std::function<void()> quit;
        std::function<QCoro::Task<void>()> exportDatabase;
        std::function<void()> checkUpdate;
    };
    explicit ShellMaintenance(Services s) : s_(std::move(s)) {}
    QCoro::Task<void> totalRefresh() override;
    void killApp() override;
    QCoro::Task<void> logOut() override;
    QCoro::Task<void> exportDatabase() override;
    void checkUpdate() override;

private:
    Services s_;
};

// The sync's "data changed here" notice, sent to the account's other terminals over the event channel.
class ShellSyncPush : public SyncPushPort {
public:
    explicit ShellSyncPush(events::EventController& channel) : channel_(channel) {}
    void fireEvent(const std::string& text) override;

private:
    events::EventController& channel_;
};

// The print work that leaves this terminal over the event channel: jobs for the relay master and tickets
// for the terminal that owns a printer. Taken once the channel has sent it; refused while it is down (the
// print service then offers the failed-print choices).
class ChannelPrintRelay {
public:
    explicit ChannelPrintRelay(std::function<events::EventController*()> channel) : channel_(std::move(channel)) {}
    Status firePrintEvent(const std::string& event, const Json& data);
    Status relatToMainPos(const std::string& event, const Json& data);

private:
    Status emitOn(const std::string& event, const Json& data, const char* what);
    std::function<events::EventController*()> channel_;
};

}  // namespace vorn
