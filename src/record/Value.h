#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vorn {

// Wire JSON keeps member order and tells 12 from 12.0.
using Json = nlohmann::ordered_json;

namespace rec {

// An instant with microsecond precision. `utc` is true only for a value still held in UTC (decoded from a
// text with a zone designator); values read from the database are local, as the stored form promises.
struct DateTime {
    int64_t usec = 0;  // since the Unix epoch, UTC
    bool utc = false;

    static std::optional<DateTime> parseIso(std::string_view text);
    static DateTime fromMs(int64_t ms, bool utc = false) { return DateTime{ms * 1000, utc}; }
    int64_t ms() const { return usec >= 0 ? usec / 1000 : -((-usec + 999) / 1000); }
    // ISO-8601 with milliseconds (and microseconds when present): local time without designator, or "Z".
    std::string toIso() const;
    DateTime toLocal() const { return DateTime{usec, false}; }
    bool operator==(const DateTime&) const = default;
};

enum class Type { Int, Double, Bool, Text, DateTime, TextList };

using Null = std::monostate;
using TextList = std::vector<std::string>;
using Value = std::variant<Null, int64_t, double, bool, std::string, DateTime, TextList>;

inline bool isNull(const Value& v) { return v.index() == 0; }
constexpr int64_t kIntNoValue = std::numeric_limits<int64_t>::min();  // the stored mark for "no value"

// The text of a JSON value for the wire or a file. A text member that is not valid UTF-8 (a damaged stored
// row) would make the library throw and stop whatever was sending; its bad sequences become U+FFFD
// instead, and `replaced` (when given) says so, for the caller to log which record it was.
std::string dumpJson(const Json& j, int indent = -1, bool* replaced = nullptr);

// The value a not-null property reads as when a stored row has none (a row older than the property).
Value typeDefault(Type t);
const char* typeName(Type t);
std::string describe(const Value& v);

}  // namespace rec
}  // namespace vorn
