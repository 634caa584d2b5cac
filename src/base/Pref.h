#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Setting.h"
#include "core/ParseInteger.h"
#include "core/Result.h"
#include "record/DecodeContext.h"
#include "record/Value.h"

namespace vorn {

class Clock;

// The settings store: a persistent key/value box, its own file. Reads and writes act on memory at once;
// the file follows in the background, coalesced, written atomically (temp file, fsync, rename) off the UI
// thread, so a crash mid-write leaves the previous settings intact and a burst of writes costs one save. A
// last good copy beside the file stands in when the file itself is damaged. A caller whose value must be
// on disk before it goes on (payment-recovery keys, the batch counter, a login) awaits `persist()`.
// Each value keeps its kind (text, flag or number) and keys keep their insertion order. Reads through a
// declared setting (base/Setting.h) take its declared default; the untyped reads below serve keys that no
// area declares (names built by the sync from its kind tables, keys of a downloaded settings copy).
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

    // Reads and writes through declared settings: the declared default when nothing (or a value of
    // another kind) is stored; a flag stored as text reads true exactly when it is "true" in any case.
    std::string get(const Setting<std::string>& s) const { return getPrefDef(s.key, s.def); }
    bool get(const Setting<bool>& s) const { return getPrefBool(s.key, s.def); }
    std::string get(const ComposedSetting<std::string>& s) const { return getPrefDef(s.key, s.def); }
    bool get(const ComposedSetting<bool>& s) const { return getPrefBool(s.key, s.def); }
    double get(const ComposedSetting<double>& s) const { return getNumber(s.key, s.def); }
    // The text stored under a setting, none when nothing (or no text) is stored: for the readers that
    // tell "never written" from any value.
    std::optional<std::string> stored(const Setting<std::string>& s) const { return getPref(s.key); }
    template <class T>
    bool contains(const Setting<T>& s) const {
        return contains(std::string(s.key));
    }
    Status set(const Setting<std::string>& s, const std::string& v) { return setPref(s.key, v); }
    Status set(const Setting<bool>& s, bool v) { return setPrefBool(s.key, v); }
    Status set(const ComposedSetting<std::string>& s, const std::string& v) { return setPref(s.key, v); }
    Status set(const ComposedSetting<bool>& s, bool v) { return setPrefBool(s.key, v); }
    Status set(const ComposedSetting<double>& s, double v) { return setNumber(s.key, v); }
    template <class T>
    Status remove(const Setting<T>& s) {
        return remove(std::string(s.key));
    }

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
