#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/CashDrawer.h"
#include "data/CustomerOperations.h"
#include "data/DataContext.h"
#include "data/DatabaseEvents.h"
#include "data/DealLookups.h"
#include "data/DownloadIngest.h"
#include "data/MenuQueries.h"
#include "data/NewTicket.h"
#include "data/OrderModel.h"
#include "data/ReceivedRecords.h"
#include "data/RecordRelay.h"
#include "data/RefreshTicket.h"
#include "data/StaffAttendance.h"
#include "data/TicketCreation.h"
#include "data/TicketLocks.h"
#include "data/TicketPayments.h"
#include "data/TicketQueries.h"
#include "data/TicketUpdates.h"
#include "data/UpSyncSelection.h"
#include "data/Voids.h"
#include "data/VenueLists.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

namespace vorn {

class KitchenPrintPort;
class TableViewsPort;

// Where the data service keeps its database, and its timings.
struct DatabaseOptions {
    QString directory;  // empty: the documents folder
    QString fileName = QStringLiteral("vorn.db");
    bool fullSync = true;  // a committed sale survives a power cut
    DataContext::Timing timing;
};

// The terminal's one data service: it owns the database and every other part of the program reads and
// writes stored records through it. Records are plain values: callers get copies and hand back whole records.
class DatabaseController : public QObject {
    Q_OBJECT
public:
    using Options = DatabaseOptions;
    static constexpr const char* kExportFileName = "database-export.db";

    // Opens its own database in initialiseDbs.
    DatabaseController(Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, RelayPort& relay, Options options = {});
    // Works on a database opened by the caller; initialiseDbs creates what it lacks.
    DatabaseController(store::Store& db, Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, RelayPort& relay,
                       DataContext::Timing timing = {});
    ~DatabaseController() override;

    // --- the database ---
    // Opens the database with every collection; ready once it is open.
    Status initialiseDbs();
    Status openDatabase();
    bool isReady() const { return ready_; }
    store::Store& store() { return ctx_.db(); }
    // Empties every collection in one transaction; the settings stay.
    Status clearDatabase();
    // Empties the database and forgets the last-sync times, so the next sync downloads everything again.
    Status deleteDb();
    // A consistent copy of the live database in an owner-only file beside it; its path.
    Result<QString> exportDatabase();
    // The bus other terminals' and the cloud's changes are announced on.
    DatabaseEvents& databaseEvents() { return events_; }
    // Set late: the table screen and printing live above the data service.
    void setTableViews(TableViewsPort* views) { ctx_.tableViews = views; }
    void setKitchenPrinter(KitchenPrintPort* printer) { ctx_.kitchen = printer; }
    void setKitchenDisplay(KitchenDisplayPort* display) { ingest_.setKitchenDisplay(display); }
    void setRecordFetch(RecordFetchPort* fetch) { menu_.setRecordFetch(fetch); }

    // --- its parts: callers use them directly ---
    // A download ingest is one transaction per kind (a failure leaves the kind as it was); the cash drawer's
    // ranges are epoch ms with both ends included.
    TicketCreation& creation() { return creation_; }
    TicketLocks& locks() { return locks_; }
    TicketUpdates& updates() { return updates_; }
    TicketQueries& tickets() { return queries_; }
    DownloadIngest& ingest() { return ingest_; }
    CustomerOperations& customers() { return customers_; }
    VenueLists& venue() { return venue_; }
    DealLookups& deals() { return deals_; }
    MenuQueries& menu() { return menu_; }
    RecordRelay& relay() { return relay_; }
    ReceivedRecords& received() { return received_; }
    TicketPayments& payments() { return payments_; }
    Voids& voids() { return voids_; }
    CashDrawer& drawer() { return drawer_; }
    StaffAttendance& attendance() { return attendance_; }
    UpSyncSelection& upSync() { return upsync_; }

Q_SIGNALS:
    void readyChanged(bool ready);

private:
    void raiseIdSource();

    DataContext ctx_;
    Options options_;
    std::unique_ptr<store::Store> owned_;
    bool ready_ = false;
    DatabaseEvents events_;
    RecordRelay relay_;
    TicketCreation creation_;
    TicketUpdates updates_;
    TicketLocks locks_;
    TicketQueries queries_;
    TicketPayments payments_;
    Voids voids_;
    CashDrawer drawer_;
    StaffAttendance attendance_;
    UpSyncSelection upsync_;
    ReceivedRecords received_;
    DownloadIngest ingest_;
    CustomerOperations customers_;
    VenueLists venue_;
    DealLookups deals_;
    MenuQueries menu_;
};

}  // namespace vorn
