#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ParseInteger.h"
#include "core/Result.h"
#include "record/DecodeContext.h"
#include "record/Value.h"

namespace vorn {

class Clock;

// Typed names of settings keys. The catalogue of every key lives in PrefKeys.h.
struct TextKey {
    const char* name;
};
struct FlagKey {
    const char* name;
};
struct NumberKey {
    const char* name;
};
// Keys composed at run time from fixed parts and ids (see the families in PrefKeys.h).
struct ComposedTextKey {
    std::string name;
};
struct ComposedFlagKey {
    std::string name;
};
struct ComposedNumberKey {
    std::string name;
};

// The settings store: a persistent key/value box, its own file. Reads and writes act on memory at once;
// the file follows in the background, coalesced, written atomically (temp file, fsync, rename) off the UI
// thread, so a crash mid-write leaves the previous settings intact and a burst of writes costs one save. A
// last good copy beside the file stands in when the file itself is damaged. A caller whose value must be
// on disk before it goes on (payment-recovery keys, the batch counter, a login) awaits `persist()`.
// Each value keeps its kind (text, flag or number) and keys keep their insertion order. There is no
// central default: every read names its own, as the reading code gives it.
class Pref {
public:
    using Stored = std::variant<std::string, bool, double>;

    // Opens (or starts) the store at `path`. A file that cannot be parsed is kept aside and an empty
    // store is started, so a damaged file never stops the till from starting.
    static Result<std::unique_ptr<Pref>> open(const QString& path);
    static std::unique_ptr<Pref> inMemory();
    ~Pref();  // what is not yet on disk is written before it goes

    // Waits until every write made so far is on disk; fails (and says so in the log) when it cannot be.
    QCoro::Task<Status> persist();
    // The same, blocking: for a write that must be durable before the very next line runs.
    Status persistNow();

    // The store an entry point makes for the whole program (main and the simulator only; everything else is
    // handed its store).
    static Pref& instance();
    static void install(std::unique_ptr<Pref> p);

    // Text read: a stored text, or the default; a value of another kind reads as the default.
    std::string getPrefDef(const std::string& key, const std::string& def) const;
    std::string getPref(const std::string& key, const std::string& def) const { return getPrefDef(key, def); }
    std::optional<std::string> getPref(const std::string& key) const;
    // Flag read: a stored flag, or the default; a stored text reads true exactly when it is "true" in any case.
    bool getPrefBool(const std::string& key, bool def) const;
    // Flag read for keys that only ever hold flags: a value of another kind reads as the default.
    bool getPrefBoolDef(const std::string& key, bool def) const;
    double getNumber(const std::string& key, double def) const;
    bool contains(const std::string& key) const;
    std::optional<Stored> raw(const std::string& key) const;

    Status setPref(const std::string& key, const std::string& value);
    Status setPrefBool(const std::string& key, bool value);
    Status setNumber(const std::string& key, double value);
    Status remove(const std::string& key);
    Status clear();
    Status removePref(const std::string& key) { return remove(key); }
    Status clearAll() { return clear(); }
    // Every key present, in the store's order.
    std::vector<std::string> getPreferenceValues() const { return keys(); }

    // The next number of today's counter (the key is the local date "dd-MM-yyyy" of the clock): 1 at the
    // first call of a day. Counters of past days stay. The new value is on disk before it is answered (a
    // number handed out twice would repeat after a restart); fails, with the counter unchanged, when it
    // cannot be saved.
    Result<int64_t> getBatchId(const Clock& clock);

    // Told of every write of "STAFF_ID" through setPref, before it is stored, with the value as a number
    // (the global state follows the staff member at the terminal this way). Empty: nobody listens.
    void setStaffIdListener(std::function<void(int64_t)> listener) { staffIdListener_ = std::move(listener); }

    std::string get(TextKey k, const std::string& def) const { return getPrefDef(k.name, def); }
    bool get(FlagKey k, bool def) const { return getPrefBool(k.name, def); }
    double get(NumberKey k, double def) const { return getNumber(k.name, def); }
    Status set(TextKey k, const std::string& v) { return setPref(k.name, v); }
    Status set(FlagKey k, bool v) { return setPrefBool(k.name, v); }
    Status set(NumberKey k, double v) { return setNumber(k.name, v); }
    std::string get(const ComposedTextKey& k, const std::string& def) const { return getPrefDef(k.name, def); }
    bool get(const ComposedFlagKey& k, bool def) const { return getPrefBool(k.name, def); }
    double get(const ComposedNumberKey& k, double def) const { return getNumber(k.name, def); }
    Status set(const ComposedTextKey& k, const std::string& v) { return setPref(k.name, v); }
    Status set(const ComposedFlagKey& k, bool v) { return setPrefBool(k.name, v); }
    Status set(const ComposedNumberKey& k, double v) { return setNumber(k.name, v); }

    QString path() const { return path_; }
    std::vector<std::string> keys() const;

    struct Disk;  // the file's side: what is on disk, the save in flight, the waiters

private:
    Pref();
    Status store(const std::string& key, Stored v);
    void changed();

    QString path_;  // empty: memory only
    std::function<void(int64_t)> staffIdListener_;
    Json data_ = Json::object();  // key -> {"t": "s"|"b"|"n", "v": value}, insertion-ordered
    std::shared_ptr<Disk> disk_;
};

// This terminal's id: "TERMINAL_ID" (default "0") as a decimal integer, or 1 when it is no integer.
int64_t getCurrentTerminal(const Pref& pref);
// What decoding a record takes from this terminal: its id and the clock.
rec::DecodeContext decodeContextOf(const Pref& pref, const Clock& clock);

}  // namespace vorn
