#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

namespace vorn {

class Connectivity;
class Dialogs;
class Sync;

// Watches the machine's connectivity: when every network is gone it shows a notice; when a network comes
// back it runs a down-sync (which first uploads what waits) and takes the notice away.
class NetworkController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kNoticeText = "Can't see a network \n Please check Wifi or Internet";

    // `dialogs`: none while the program has no screen (the notice is then skipped).
    NetworkController(Sync& sync, Connectivity& connectivity, Dialogs* dialogs, QObject* parent = nullptr);
    ~NetworkController() override;

    // Subscribes to the connectivity changes; a second call does nothing.
    void onInit();
    QCoro::Task<void> updateConnectionStatus(QString kind);
    bool offlineNoticeShown() const { return offlineNoticeShown_; }

Q_SIGNALS:
    void offlineNoticeShownChanged(bool shown);

private:
    void setShown(bool shown);

    Sync& sync_;
    Connectivity& connectivity_;
    Dialogs* dialogs_;
    bool subscribed_ = false;
    bool offlineNoticeShown_ = false;
    int noticeId_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace vorn
