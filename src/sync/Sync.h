#pragma once
#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Completion.h"
#include "core/Result.h"
#include "sync/OpenMoney.h"
#include "sync/PendingUpload.h"
#include "sync/QueueLock.h"
#include "sync/SyncEventBus.h"

namespace vorn {

class Clock;
class DatabaseController;
class Dialogs;
class KitchenPrintPort;
class Pref;
class SyncController;

// The cloud event channel as the sync engine uses it: the data-changed push to the account's other
// terminals. Set by the shell once the channel exists; none: the push is only logged.
class SyncPushPort {
public:
    virtual ~SyncPushPort() = default;
    virtual void fireEvent(const std::string& text) = 0;
};

// The long-lived sync engine: the periodic timers of all background exchange with the back office, the
// locks that keep each periodic upload from overlapping itself, the checks that decide whether an upload
// may run (training mode, a logged-in terminal, the offline-sync switch), the push that tells the venue's
// other terminals this one uploaded, the guarded down-sync, the full sync, and the sign-out.
//
//   Sync sync({pref, clock, data, controller, &dialogs});
//   sync.initSync();                                  // the timers, once per run
//   co_await sync.downSync();                         // up-sync first, then the aggregate down-sync
//   Status out = co_await sync.logout();              // refused while sales wait for upload
class Sync : public QObject {
    Q_OBJECT
public:
    // The timer periods (tests run them in milliseconds).
    struct Options {
        std::chrono::milliseconds upSyncPeriod{5000};
        std::chrono::milliseconds otherDataPeriod{30000};
        std::chrono::milliseconds minute{60000};  // the unit of "SYNC_DURATION"
        std::chrono::milliseconds prefPeriod{30 * 60000};
        std::chrono::milliseconds forcePause{3000};  // before a forced full sync resets the last-sync times
    };
    struct Services {
        Pref& pref;
        const Clock& clock;
        DatabaseController& data;
        SyncController& controller;
        Dialogs* dialogs = nullptr;  // none: nothing is shown
    };
    enum class UpSync {
        NotLoggedIn,  // no account logged in or no terminal registered
        Skipped,      // training mode, or the offline-sync switch pauses uploads
        NothingSent,  // nothing was waiting, or nothing was accepted
        Sent,         // accepted; the other terminals were told
    };

    Sync(Services services, Options options);
    explicit Sync(Services services) : Sync(services, Options{}) {}
    ~Sync() override;

    void setPush(SyncPushPort* push) { push_ = push; }
    void setKitchenPrinter(KitchenPrintPort* printer) { kitchen_ = printer; }
    void setOpenMoney(OpenMoneyPort* money) { openMoney_ = money; }
    SyncEventBus& syncEventBus() { return bus_; }

    // Starts the periodic timers; a second call does nothing.
    void initSync();
    const QTimer* upSyncTimer() const { return upSyncTimer_.get(); }
    const QTimer* otherDataTimer() const { return otherDataTimer_.get(); }
    const QTimer* downSyncTimer() const { return downSyncTimer_.get(); }
    const QTimer* prefTimer() const { return prefTimer_.get(); }

    // The guarded sales up-sync, through the up-sync lock, then the push.
    QCoro::Task<UpSync> upSync();
    // Up-sync, then the aggregate down-sync; on a terminal of the local link only with `override`.
    // False when no terminal is logged in.
    QCoro::Task<bool> downSync(bool override = false);
    void forcePush(const std::string& text);
    // The catalogue edits made here, each kind under its lock; failed when an upload was refused or failed
    // (its edits stay waiting and go again at the next run), saying which.
    QCoro::Task<Status> upSyncOtherDataChanges();
    QCoro::Task<void> printTableSideTickets();
    QCoro::Task<void> printerUpSync();
    // Uploads what waits, then erases the settings and the database and resets the last-sync times.
    // Refused, with nothing erased, while sales records are still waiting: its message says so.
    QCoro::Task<Status> logout();
    QCoro::Task<void> resetTime();
    // Every kind down, after what waits went up, with progress on the event bus. False when no terminal is
    // logged in, when `dropTables` was refused because sales records are still waiting, or when another
    // full sync is running (its events and its end reach every listener of the bus). With `announce`, the
    // closing message says "Sync Finished", or names the downloads that failed.
    QCoro::Task<bool> sync(bool dropTables = false, bool force = false, bool announce = true);
    bool fullSyncRunning() const { return fullSyncRunning_; }
    // The kinds of the last full sync that failed (their operation names).
    const std::vector<std::string>& lastFailedKinds() const { return failedKinds_; }
    // What the closing message of a full sync says for those failures.
    static std::string finishedMessage(const std::vector<std::string>& failedKinds);
    // "3 downloads failed (categoryDownSync, ...)": the first few by name, then a count.
    static std::string failedKindsText(const std::vector<std::string>& failedKinds);

    // Pauses the automatic sales up-sync (the offline-sync switch); memory only.
    bool lockSync = false;

    // What a refused erase says: how many records wait and what to do.
    static std::string pendingMessage(int64_t pending, const std::string& action);
    // "2 sales records and 1 product edit have".
    static std::string waitingText(const std::vector<PendingUpload>& waiting);
    // What a refusal over open money says: each one named with how to settle it.
    static std::string openMoneyMessage(const std::vector<OpenMoney>& open, const std::string& action);

    // Before anything is erased (sign-out, a dropped database, the administration tools): refused while a
    // card payment has no outcome, and while money that only the settings remember is still open once what
    // needs nobody was settled (the message names each and how to settle it); otherwise every kind that
    // waits for upload is sent, and while any record still waits nothing may be erased and the message says
    // what waits and why (the network, the "offline Sync" switch, training mode).
    QCoro::Task<Status> readyToErase(std::string action);
    // Refused, saying so, while a card payment has no outcome: closing or erasing then could lose the money.
    // `kept`: what the message says is left as it was.
    Status cardPaymentSettled(const std::string& action, const std::string& kept = "Nothing was erased.") const;

private:
    QCoro::Task<UpSync> runUpSync();
    std::string whyNotUploaded() const;
    QCoro::Task<bool> runFullSync(bool dropTables, bool force, bool announce);
    void markAggregateDownload();
    std::string nowText() const;

    Services s_;
    Options opt_;
    SyncEventBus bus_;
    SyncPushPort* push_ = nullptr;
    KitchenPrintPort* kitchen_ = nullptr;
    OpenMoneyPort* openMoney_ = nullptr;
    QueueLock upSyncLock_;
    QueueLock productLock_;
    QueueLock categoryLock_;
    QueueLock modifierLock_;
    // The callers sharing the up-sync that waits behind the running one (none: none waits); it reads what
    // waits only when its turn comes, so it serves them all.
    std::shared_ptr<std::vector<Completion<UpSync>>> queuedUpSync_;
    std::unique_ptr<QTimer> upSyncTimer_, otherDataTimer_, downSyncTimer_, prefTimer_;
    std::vector<std::string> failedKinds_;
    bool fullSyncRunning_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace vorn
