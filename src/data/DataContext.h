#pragma once
#include <cstdint>
#include <string>

#include "base/Setting.h"
#include "core/Result.h"

namespace vorn {

class Clock;
class Dialogs;
class IdSource;
class KitchenPrintPort;
class Pref;
class RelayPort;
class TableViewsPort;
namespace store {
class Store;
}

// What a local change writes besides its own fields, so the up-sync sends the record and other terminals
// know who changed it last.
struct ChangeStamp {
    std::string transId;
    int64_t editedTerminal = 0;
    int64_t updateAt = 0;
};

// The services every part of the data service shares, and the settings they read at the point of use.
class DataContext {
public:
    struct Timing {
        int ticketRelayDelayMs = 1000;  // a ticket goes out as stored this long after its change
        int shortIdTimeoutMs = 5000;    // how long a ticket waits for the head's short number
    };

    DataContext(Pref& pref, const Clock& clock, IdSource& ids, Dialogs& dialogs, RelayPort& relay, Timing timing);

    Pref& pref;
    const Clock& clock;
    IdSource& ids;
    Dialogs& dialogs;
    RelayPort& relay;
    Timing timing;
    // Set late: the table screen and printing live above the data service.
    TableViewsPort* tableViews = nullptr;
    KitchenPrintPort* kitchen = nullptr;

    // The open database; using it before it is open is a programming error.
    store::Store& db() const;
    bool isOpen() const { return db_ != nullptr; }
    void setStore(store::Store* db) { db_ = db; }

    int64_t nowMs() const;
    // A setting read as a whole number; a text that is not one fails the operation that needs it.
    Result<int64_t> wholeSetting(const Setting<std::string>& setting) const;
    // This terminal: "TERMINAL_ID" (default "0"), 1 when it is not a whole number.
    int64_t currentTerminal() const;
    bool trainingMode() const;
    bool localSync() const;
    // A change stamp: a transaction id unique on this terminal, "TERMINAL_ID" (default "0") and now.
    Result<ChangeStamp> stamp();
    // The epoch milliseconds followed by three digits counting the stamps of that millisecond: never the
    // same twice in one run.
    std::string newTransId();
    // A stamp another terminal made: every stamp made here afterwards lies past it, in a later millisecond,
    // so a change made after seeing another's orders after it whichever terminal's clock runs behind.
    void observeStamp(int64_t ms);
    // Tells the table views to reload, without waiting for them.
    void reloadTables();

private:
    store::Store* db_ = nullptr;
    int64_t stampMs_ = 0;
    int stampSeq_ = 0;
};

}  // namespace vorn
