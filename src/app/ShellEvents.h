#pragma once
#include <QCoroTask>
#include <string>

#include "events/DataChangeNotices.h"
#include "sync/Sync.h"

namespace vorn::events {
class EventController;
}

namespace vorn {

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

// The sync's "data changed here" notice, sent to the account's other terminals over the event channel.
class ShellSyncPush : public SyncPushPort {
public:
    explicit ShellSyncPush(events::EventController& channel) : channel_(channel) {}
    void fireEvent(const std::string& text) override;

private:
    events::EventController& channel_;
};

}  // namespace vorn
