#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Setting.h"
#include "core/Result.h"
#include "record/DecodeContext.h"
#include "store/Kinds.h"
#include "sync/SyncEventBus.h"

namespace vorn {

class DatabaseController;
class Pref;

// What follows the path of a download.
enum class DownloadQuery {
    Since,               // "?timestamp=" + the kind's last-sync time
    SinceForTerminal,    // the same + "&terminal_id=" + this terminal's id
    SinceForTerminalId,  // the same + "&terminalId=" + this terminal's id (the printers spell it so)
    Everything,          // "?timestamp=0", whatever the key holds: the kind is always downloaded whole
    None,                // no query at all
};
// A reply without "data" (for the kinds whose reply may lack it).
enum class WhenNoData {
    Fails,       // nothing stored, the key kept, the download failed
    KeyWritten,  // nothing stored, the new time written
    KeyKept,     // nothing stored, the key kept, not a failure
};
// A reply without "lastUpdatedTime".
enum class WhenNoTime {
    Fails,       // what came is stored, the key kept, the download failed
    StoresZero,  // "0" is written: the next download asks for everything
};
// Who hears of the download once its time is written.
enum class AfterStore { Nothing, TablesChanged, TicketsChanged };

// What one download stored.
struct KindStored {
    size_t records = 0;
    bool hadData = true;                         // false: the reply held no "data"
    std::optional<std::string> lastUpdatedTime;  // none: the reply held none
};

// One record kind's download from the back office: where it is, what its request carries, which last-sync
// key it keeps, and how its reply is read and stored. Paths come from the record areas' tables of kinds.
struct KindDownload {
    std::string member;   // the sync controller's operation, e.g. "tableDownSync"
    std::string path;     // after the REST base
    std::string timeKey;  // its last-sync time; empty: none
    DownloadQuery query = DownloadQuery::Since;
    std::string rootName;    // the reply's root, e.g. "TableModel"
    std::string recordKind;  // the records' kind, e.g. "TableModelObject"
    WhenNoData noData = WhenNoData::Fails;
    WhenNoTime noTime = WhenNoTime::Fails;
    AfterStore after = AfterStore::Nothing;
    // Asks the back office only while its key is "0" on a terminal of the local link.
    bool onceOnLocalLink = false;
    // Runs once, until this flag is set; the flag is set after a successful run.
    const Setting<bool>* doneFlag = nullptr;
    // Failures go to the error-reporting service with {"method": member} rather than to the debug log.
    bool reportsErrors = false;
    // Published before the request goes out.
    std::optional<ProgressEventSync> announce;
    // Reads the reply text and stores its records through the data service (one transaction).
    std::function<Result<KindStored>(std::string_view text, DatabaseController& data, const rec::DecodeContext& ctx)> store;
    // Set where the kind's download may be stored as it is read (a plain envelope kept by the replace
    // policy): the same from the reply's text read in pieces from where it was kept, so that neither the
    // text nor its records stand in memory whole.
    std::function<Result<KindStored>(const rec::TextPieces& pieces, DatabaseController& data, const rec::DecodeContext& ctx)> storePieces;

    // The request's address for the settings as they are now.
    QString address(const Pref& pref) const;
};

// The download of a kind as its table entry declares it: its path, its envelope, its ingest policy; asked
// with the kind's last-sync time under `timeKey`.
KindDownload downloadOf(const store::Kind& kind, std::string member, std::string timeKey);

// The 44 downloads, in the order the full sync runs them.
const std::vector<KindDownload>& kindDownloads();
// The download of that operation name; nullptr when none has it.
const KindDownload* kindDownload(std::string_view member);

// The per-kind last-sync keys that the time reset leaves alone: quick notes, product tags and data
// exclusions stay incremental, and the wallet points' key is never read.
bool keptByTimeReset(std::string_view timeKey);

}  // namespace vorn
