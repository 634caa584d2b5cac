#pragma once
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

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

// The settings store: a persistent key/value box, its own file, written atomically at every change (temp
// file, fsync, rename), so a crash mid-write leaves the previous settings intact. Each value keeps its kind
// (text, flag or number) and keys keep their insertion order. Reads see writes at once. There is no
// central default: every read names its own, as the reading code gives it.
class Pref {
public:
    using Stored = std::variant<std::string, bool, double>;

    // Opens (or starts) the store at `path`. A file that cannot be parsed is kept aside and an empty
    // store is started, so a damaged file never stops the till from starting.
    static Result<std::unique_ptr<Pref>> open(const QString& path);
    static std::unique_ptr<Pref> inMemory();

    // The store of the running program; tests install their own.
    static Pref& instance();
    static void install(std::unique_ptr<Pref> p);

    // Text read: a stored text, or the default; a value of another kind reads as the default.
    std::string getPrefDef(const std::string& key, const std::string& def) const;
    std::optional<std::string> getPref(const std::string& key) const;
    bool getPrefBool(const std::string& key, bool def) const;
    double getNumber(const std::string& key, double def) const;
    bool contains(const std::string& key) const;
    std::optional<Stored> raw(const std::string& key) const;

    Status setPref(const std::string& key, const std::string& value);
    Status setPrefBool(const std::string& key, bool value);
    Status setNumber(const std::string& key, double value);
    Status remove(const std::string& key);
    Status clear();

    std::string get(TextKey k, const std::string& def) const { return getPrefDef(k.name, def); }
    bool get(FlagKey k, bool def) const { return getPrefBool(k.name, def); }
    double get(NumberKey k, double def) const { return getNumber(k.name, def); }
    Status set(TextKey k, const std::string& v) { return setPref(k.name, v); }
    Status set(FlagKey k, bool v) { return setPrefBool(k.name, v); }
    Status set(NumberKey k, double v) { return setNumber(k.name, v); }

    QString path() const { return path_; }
    std::vector<std::string> keys() const;

private:
    Pref() = default;
    Status store(const std::string& key, Stored v);
    Status save() const;

    QString path_;  // empty: memory only
    Json data_ = Json::object();  // key -> {"t": "s"|"b"|"n", "v": value}, insertion-ordered
};

// This terminal's id: "TERMINAL_ID" (default "0") as a decimal integer, or 1 when it is no integer.
int64_t getCurrentTerminal();

}  // namespace vorn
