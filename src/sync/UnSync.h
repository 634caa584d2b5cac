#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Result.h"

namespace vorn {

class DatabaseController;
class Dialogs;
class Sync;
class SyncController;

// The state of "Sync Info": how many tickets and order lines this terminal holds and how many still wait
// for upload, the one-record-at-a-time push of the waiting ones with each outcome kept, the switch that
// pauses the periodic sales upload, and a copy of the database written to a file.
//
//   UnSync info({data, controller, sync, dialogs, folder});
//   info.getData();
//   co_await info.managedTicketSync();   // each ticket alone; outcomes() says how each went
//
// The counts are a snapshot: loaded when asked and again after each managed sync.
class UnSync : public QObject {
    Q_OBJECT
public:
    struct Services {
        DatabaseController& data;
        SyncController& controller;
        Sync& sync;
        Dialogs* dialogs = nullptr;  // none: nothing is shown
        QString exportFolder;        // where the database copy is written
    };
    // How one record's push went.
    struct Outcome {
        std::string what;  // "ticket 117..." or "order 117..."
        bool sent = false;
        std::string detail;  // why it still waits
    };
    struct Counts {
        int64_t tickets = 0, unsyncedTickets = 0, orders = 0, unsyncedOrders = 0;
    };

    explicit UnSync(Services services, QObject* parent = nullptr);
    ~UnSync() override;

    void onReady() { getData(); }
    // Reloads the counts; false (and the old counts kept) when the database could not be read.
    bool getData();
    const Counts& counts() const { return counts_; }
    // The records the last up-sync left out because their stored text is damaged, named with how they are
    // dealt with; empty when there are none.
    std::string damagedText() const;
    // Pushes the tickets (or lines) waiting at this moment, one request each, in their order; the records
    // that become waiting meanwhile are left for the next run. A second start while one runs is ignored.
    QCoro::Task<void> managedTicketSync();
    QCoro::Task<void> managedOrderSync();
    bool busy() const { return busy_; }
    const std::vector<Outcome>& outcomes() const { return outcomes_; }
    // The offline-sync switch: pauses the periodic sales upload (memory only).
    void syncToggle(bool value);
    bool lockSync() const;
    // Starts the copy of the database into the export folder and answers its path at once; the copy runs
    // in steps and says when it is complete (or why it failed).
    QString exportDatabase();
    bool exporting() const { return exporting_; }
    static constexpr const char* kExportFileName = "vorn-database-copy.db";

Q_SIGNALS:
    void changed();
    void exportEnded(bool ok, QString message);

private:
    template <class R, class Upload>
    QCoro::Task<void> pushEach(std::vector<R> rows, const char* what, Upload upload);
    void record(Outcome o);

    Services s_;
    Counts counts_;
    std::vector<Outcome> outcomes_;
    bool busy_ = false, exporting_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace vorn
