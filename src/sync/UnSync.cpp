/*
 * Counts the records waiting for upload, pushes them one at a time and copies the database to a
 * file. A managed sync reads its waiting rows once, raises the busy flag and hands them to a
 * shared loop, which uploads each row, reads the stored one back to judge the outcome, then lowers
 * the flag and reloads the counts. The coroutines may outlast the object, so after a wait they
 * test a shared flag, cleared by the destructor, before they touch a member.
 */
#include "sync/UnSync.h"

#include <QDir>

#include "base/Dialogs.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/TicketQueries.h"
#include "data/UpSyncSelection.h"
#include "sync/DatabaseCopy.h"
#include "sync/Sync.h"
#include "sync/SyncController.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("sync");

DialogForm progressForm(std::string text) {
    DialogForm f = Dialogs::formFor("showAlert", text, "Alert");
    f.dismissible = false;  // it closes when the record's upload has answered
    return f;
}
}  // namespace

UnSync::UnSync(Services services, QObject* parent) : QObject(parent), s_(std::move(services)), alive_(std::make_shared<bool>(true)) {}

UnSync::~UnSync() { *alive_ = false; }

std::string UnSync::damagedText() const {
    const auto& damaged = s_.controller.damagedRecords();
    if (damaged.empty()) return {};
    // With 7 damaged records the first five are named, followed by " and 2 more"; with exactly 5
    // nothing is added.
    constexpr size_t kNamed = 5;
    std::string names;
    for (size_t i = 0; i < damaged.size() && i < kNamed; ++i) names += (i ? ", " : "") + damaged[i].kind + " " + damaged[i].id;
    if (damaged.size() > kNamed) names += " and " + std::to_string(damaged.size() - kNamed) + " more";
    return std::to_string(damaged.size()) + (damaged.size() == 1 ? " record is" : " records are") +
           " not uploaded because the text stored in it is damaged: " + names +
           ". It stays here, waiting, until it is corrected (the back office can rewrite a ticket through its diagnosis).";
}

bool UnSync::getData() {
    DatabaseController& data = s_.data;
    // Counted, not read: a long time offline leaves tens of thousands of rows waiting. Training records
    // never wait: they are never sent.
    auto tickets = data.upSync().countWaiting(*data::kindOf<TicketsObject>());
    auto orders = data.upSync().countWaiting(*data::kindOf<OrderObject>());
    // Both results are checked before counts_ is written, so a failure cannot leave new and old
    // numbers mixed.
    if (!tickets || !orders) {
        const std::string why = !tickets ? tickets.error().message : orders.error().message;
        Log::error(kArea, QStringLiteral("the waiting records could not be counted: %1").arg(QString::fromStdString(why)));
        return false;
    }
    counts_.tickets = data.tickets().getAllTicketCount();
    counts_.orders = data.tickets().getAllOrdersCount();
    counts_.unsyncedTickets = *tickets;
    counts_.unsyncedOrders = *orders;
    Q_EMIT changed();
    return true;
}

// The list grows from run to run: a ticket tried twice has two entries, the later one last.
void UnSync::record(Outcome o) {
    outcomes_.push_back(std::move(o));
    Q_EMIT changed();
}

// The caller has set busy_ already; this loop clears it at the end. An empty list goes straight to
// the closing message with 0 sent.
template <class R, class Upload>
QCoro::Task<void> UnSync::pushEach(std::vector<R> rows, const char* what, Upload upload) {
    std::shared_ptr<bool> alive = alive_;
    // Held as a local, like alive, because the progress dialog is closed before the check that the
    // object still exists.
    Dialogs* dialogs = s_.dialogs;
    DatabaseController& data = s_.data;
    int sent = 0, waiting = 0;
    for (R& row : rows) {
        std::string id;
        if constexpr (std::is_same_v<R, TicketsObject>) id = row.ticketId;
        else id = row.orderId;
        // 0 stands for no dialog shown, so nothing is closed after the upload.
        const int shown = dialogs ? dialogs->show(progressForm(std::string("Upsyncing ") + what + id)) : 0;
        // The row is moved away here, which is why its id was copied first for the lookup and the
        // outcome.
        Status st = co_await upload(std::move(row));
        if (dialogs && shown) dialogs->navigator().close(shown);
        if (!*alive) co_return;
        // Accepted is not enough: a record changed here while it was on its way keeps waiting.
        bool stillWaiting = true;
        // When the lookup finds no row, stillWaiting becomes false and the upload's own status
        // decides alone.
        if constexpr (std::is_same_v<R, TicketsObject>) {
            auto stored = data.tickets().getTicketById(id);
            stillWaiting = stored && stored->isSync == 0;
        } else {
            auto stored = data.tickets().getOrderByIdOrder(id);
            stillWaiting = stored && stored->isSync == 0;
        }
        Outcome o{std::string(what) + " " + id, st.ok() && !stillWaiting, {}};
        if (!st) o.detail = st.error().message;
        else if (stillWaiting) o.detail = "accepted, but changed here since: it goes with the next upload";
        (o.sent ? sent : waiting)++;
        record(std::move(o));
    }
    // Lowered before getData, so that listeners to its changed signal see the idle state together
    // with the new counts.
    busy_ = false;
    getData();
    if (dialogs) {
        // Three rows with one refused give "2 sent, 1 still waiting".
        std::string text = "Upsyncing Completed: " + std::to_string(sent) + " sent";
        if (waiting) text += ", " + std::to_string(waiting) + " still waiting (the list says why; try again once the back office answers)";
        dialogs->show(Dialogs::formFor("showAlert", text, "Alert"));
    }
}

QCoro::Task<void> UnSync::managedTicketSync() {
    // No co_await stands between this test and raising busy_, so a second call on the same thread
    // cannot slip in.
    if (busy_) co_return;
    auto rows = s_.data.upSync().getUnSyncTickets();
    if (!rows) {
        if (s_.dialogs) s_.dialogs->errorAlert("The waiting tickets could not be read: " + rows.error().message);
        co_return;
    }
    busy_ = true;
    Q_EMIT changed();
    SyncController& controller = s_.controller;
    auto upload = [&controller](TicketsObject t) { return controller.ticketUpSyncOne(std::move(t)); };
    std::vector<TicketsObject> list = std::move(*rows);
    const char* what = "ticket";
    // Use no member after this wait: pushEach also returns early when the object has gone.
    co_await pushEach(std::move(list), what, upload);
}

QCoro::Task<void> UnSync::managedOrderSync() {
    if (busy_) co_return;
    auto rows = s_.data.upSync().getUnSyncOrders();
    if (!rows) {
        if (s_.dialogs) s_.dialogs->errorAlert("The waiting order lines could not be read: " + rows.error().message);
        co_return;
    }
    busy_ = true;
    Q_EMIT changed();
    SyncController& controller = s_.controller;
    auto upload = [&controller](OrderObject o) {
        // orderUpSync takes a list, so each line travels as a list of one and gets a status of its
        // own.
        std::vector<OrderObject> one{std::move(o)};
        return controller.orderUpSync(std::move(one));
    };
    std::vector<OrderObject> list = std::move(*rows);
    const char* what = "order";
    co_await pushEach(std::move(list), what, upload);
}

void UnSync::syncToggle(bool value) {
    // Written straight into Sync with no copy kept here, so lockSync() reports the value in force,
    // whoever set it.
    s_.sync.lockSync = value;
    Q_EMIT changed();
}

bool UnSync::lockSync() const { return s_.sync.lockSync; }

QString UnSync::exportDatabase() {
    const QString target = QDir(s_.exportFolder).filePath(QString::fromLatin1(kExportFileName));
    // A call during a running copy gets the same path and starts nothing.
    if (exporting_) return target;
    QDir().mkpath(s_.exportFolder);
    exporting_ = true;
    Q_EMIT changed();
    // Everything is passed as a parameter, not captured: parameters live in the coroutine's frame,
    // while the lambda itself is gone after this statement. db is a reference, so the store must
    // outlive the copy.
    [](UnSync* self, std::shared_ptr<bool> alive, store::Store& db, QString target) -> QCoro::Task<void> {
        Status st = co_await copyDatabaseInSteps(db, target);
        if (!*alive) co_return;
        // Lowered before exportEnded is emitted, so a listener may start the next export from its
        // handler.
        self->exporting_ = false;
        if (st) {
            Q_EMIT self->exportEnded(true, QStringLiteral("The copy of the database is complete: %1").arg(target));
        } else {
            Log::error(kArea, QStringLiteral("database copy failed: %1").arg(QString::fromStdString(st.error().message)));
            Q_EMIT self->exportEnded(false, QStringLiteral("The copy of the database failed: %1. Check the free space of %2 and try again.")
                                                .arg(QString::fromStdString(st.error().message), QDir::toNativeSeparators(target)));
        }
        Q_EMIT self->changed();
    }(this, alive_, s_.data.store(), target);
    return target;
}

}  // namespace vorn
