#include "data/DatabaseController.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/Dialogs.h"
#include "base/PrefKeys.h"
#include "core/Log.h"
#include "data/DataCollections.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("data");
}

DatabaseController::DatabaseController(Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs,
                                       RelayPort& relay, Options options)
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

DatabaseController::DatabaseController(store::Store& db, Pref& pref, const Clock& clock, IdSource& ids,
                                       Dialogs& dialogs, RelayPort& relay, DataContext::Timing timing)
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
    // Only once the database is open may anyone who waits for the service use it.
    if (!ready_) {
        ready_ = true;
        Q_EMIT readyChanged(true);
    }
    Log::debug(kArea, QStringLiteral("DB Inited"));
    return {};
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
