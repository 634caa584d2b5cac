#include "data/DatabaseController.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/Dialogs.h"
#include "base/PrefKeys.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/ChangeOrder.h"
#include "data/DataCollections.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("data");

// The highest mark among the ids this terminal made in one collection: ids are terminal id + 13 digits of
// epoch milliseconds (+ a suffix), so within one terminal's ids the text order is the mark order.
template <class R, class M>
int64_t highestMark(store::Store& db, std::string R::*id, M R::*terminal, int64_t terminalId) {
    const std::string head = std::to_string(terminalId);
    auto found = db.query<R>()
                     .where(store::q::allOf(
                         {store::q::eq(terminal, terminalId), store::q::ge(id, head + "0000000000000"), store::q::lt(id, head + ":")}))
                     .sortByDesc(id)
                     .tryFindFirst();
    if (!found || !*found) return 0;
    return IdSource::markOf((**found).*id, terminalId).value_or(0);
}
}  // namespace

DatabaseController::DatabaseController(Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, RelayPort& relay, Options options)
    : ctx_(pref, clock, ids, dialogs, relay, options.timing),
      options_(std::move(options)),
      relay_(ctx_),
      creation_(ctx_, relay_),
      updates_(ctx_, relay_, creation_),
      locks_(ctx_, relay_, updates_),
      queries_(ctx_),
      payments_(ctx_, relay_, queries_),
      voids_(ctx_, relay_, payments_, queries_),
      drawer_(ctx_, payments_),
      attendance_(ctx_, relay_),
      upsync_(ctx_),
      received_(ctx_),
      ingest_(ctx_),
      customers_(ctx_, relay_),
      venue_(ctx_),
      deals_(ctx_),
      menu_(ctx_) {}

DatabaseController::DatabaseController(store::Store& db, Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, RelayPort& relay,
                                       DataContext::Timing timing)
    : DatabaseController(pref, clock, ids, dialogs, relay, Options{}) {
    ctx_.timing = timing;
    ctx_.setStore(&db);
}

DatabaseController::~DatabaseController() = default;

Status DatabaseController::openDatabase() {
    if (!ctx_.isOpen()) {
        QString dir = options_.directory;
        if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (dir.isEmpty()) return fail("no documents folder for the database");
        auto opened = store::Store::open(dir, options_.fileName, store::Store::Options{options_.fullSync, 2000});
        if (!opened) return opened.error();
        owned_ = std::move(*opened);
        ctx_.setStore(owned_.get());
    }
    return data::registerAllCollections(ctx_.db());
}

Status DatabaseController::initialiseDbs() {
    if (Status st = openDatabase(); !st) {
        Log::error(kArea, QString::fromStdString("the database does not open: " + st.error().message));
        return st;
    }
    raiseIdSource();
    // Only once the database is open may anyone who waits for the service use it.
    if (!ready_) {
        ready_ = true;
        Q_EMIT readyChanged(true);
    }
    Log::debug(kArea, QStringLiteral("DB Inited"));
    return {};
}

void DatabaseController::raiseIdSource() {
    // A run killed after bumping marks ahead of the clock, or a clock set back, would hand out the marks
    // of stored sales again.
    const int64_t terminal = ctx_.currentTerminal();
    auto& db = ctx_.db();
    const int64_t mark = std::max({highestMark(db, &TicketsObject::ticketId, &TicketsObject::terminalId, terminal),
                                   highestMark(db, &OrderObject::orderId, &OrderObject::terminalId, terminal),
                                   highestMark(db, &PaymentRecordObject::recordId, &PaymentRecordObject::terminalId, terminal)});
    ctx_.ids.startAbove(mark);
    // Change stamps start past the latest change this file holds, this terminal's or another's: a change
    // made after a restart still orders after what was seen before it, whichever clock runs behind.
    int64_t seen = 0;
    if (auto t = db.query<TicketsObject>().sortByDesc(&TicketsObject::updateAt).findFirst()) {
        const auto version = transIdStamp(t->transId);
        seen = std::max(t->updateAt, version ? version->first : 0);
    }
    if (auto o = db.query<OrderObject>().sortByDesc(&OrderObject::updateAt).findFirst()) seen = std::max(seen, lineStampMs(*o));
    ctx_.observeStamp(seen);
}

Status DatabaseController::clearDatabase() { return ctx_.db().clearAll(); }

Status DatabaseController::deleteDb() {
    if (Status st = clearDatabase(); !st) return st;
    // Emptied data with kept sync times would never come back: the downloads ask only for what changed.
    for (const Setting<std::string>& k : key::syncTimeKeys)
        if (Status st = ctx_.pref.remove(k); !st) return st;
    return {};
}

Result<QString> DatabaseController::exportDatabase() {
    ctx_.dialogs.snackbar("Alert", "File Backup Started");
    const QString target = QFileInfo(ctx_.db().path()).absoluteDir().filePath(QString::fromLatin1(kExportFileName));
    if (Status st = ctx_.db().backupTo(target); !st) return st.error();
    return target;
}

}  // namespace vorn
