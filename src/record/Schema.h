#pragma once
#include <any>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "record/DecodeContext.h"
#include "record/JsonParse.h"
#include "record/Value.h"

namespace vorn::rec {

// How a JSON member becomes a field value. Each rule is one quirk of the wire format, named once here.
enum class ReadRule {
    Strict,      // the field's own type: integer needs a JSON integer, number any JSON number, text a string...
    AnyToText,   // the text form of any value (12 -> "12", true -> "true")
    IntOrBool,   // a flag: JSON true/false as is, the integer 1 true, every other value false
    IntAsBool,   // a JSON integer read as a flag (non-zero true); a boolean is taken as is
    SplitComma,  // the text form of the member split at every ","; absent or null reads as the text "null"
    JsonToText,  // a nested member held as its JSON text
    TextToInt,   // an integer, or a text holding one (parseInteger's rule)
    IsoToMs,     // an ISO-8601 date-time text held as epoch milliseconds (no zone designator: local time)
    Custom,      // the row's own function
};

enum class WriteRule {
    AsIs,        // the field's value as JSON (lists as arrays)
    JoinComma,   // a list of texts joined with ","
    TextAsJson,  // a text holding JSON written as that JSON (null when it does not parse)
    Custom,
};

enum class IdKind {
    Own,    // the record carries its id (the back office's); storing replaces the record of that id
    Local,  // nullable; the database gives the next free id at the first write and writes it back
};

struct IndexDef {
    std::string name;
    std::vector<std::string> columns;
    bool unique = false;
    bool replace = false;          // a write holding another record's key takes that record's place
    bool caseInsensitive = false;  // text keys compared without case
    std::string where;             // partial index condition, SQL over column names
    bool keyWithoutId = false;     // a key only for records that arrive without an id (see lookupKeyIndex)
    bool textSearch = false;       // a case-free substring index over text columns (see searchIndex)
};

inline IndexDef plainIndex(std::vector<std::string> cols) { return IndexDef{"", std::move(cols), false, false, false, ""}; }
// A unique key; `replace`: a write holding another record's key takes that record's place (else it fails).
inline IndexDef uniqueIndex(std::vector<std::string> cols, bool replace, bool caseInsensitive = false) {
    return IndexDef{"", std::move(cols), true, replace, caseInsensitive, ""};
}
// A plain index that is also the key of records that arrive without an id: such a record takes the id of
// the stored record with the same values. A record with an id is stored by its id alone, so two records of
// one key can live side by side (a deleted link beside the live one of the same pair).
inline IndexDef lookupKeyIndex(std::vector<std::string> cols) {
    IndexDef d{"", std::move(cols), false, true, false, ""};
    d.keyWithoutId = true;
    return d;
}
// A case-free substring index over text columns: the store keeps the columns' texts folded, joined, in a
// column of their own, so a case-free contains test of one text over exactly these columns (one, or several
// or-ed) reads that column instead of folding every row through a function.
inline IndexDef searchIndex(std::vector<std::string> cols) {
    IndexDef d{"", std::move(cols), false, false, false, ""};
    d.textSearch = true;
    return d;
}
inline IndexDef partialIndex(std::string name, std::vector<std::string> cols, std::string where) {
    return IndexDef{std::move(name), std::move(cols), false, false, false, std::move(where)};
}

struct ColumnInfo {
    std::string name;
    Type type;
    bool nullable;
    Value storedDefault;  // read for a not-null property that a stored row lacks
};

// What the store needs to know of a collection, independent of the record's C++ type.
struct TableInfo {
    std::string name;
    std::string idColumn;
    IdKind idKind = IdKind::Own;
    std::vector<ColumnInfo> columns;  // stored properties; columns[idIndex] is the id
    size_t idIndex = 0;
    std::vector<IndexDef> indexes;
    int columnIndex(std::string_view col) const;
};

// A kind whose local id names a row only in the database that made it (tickets, lines, payments ...): the
// same record travels between terminals and the back office under its text key, and an id it carries from
// elsewhere means nothing here. The record declares `static constexpr bool kReceivedByKey = true;`; the
// store then has no plain put for it, only putLocal (made or read here) and putReceived (from elsewhere).
template <class R>
concept ReceivedByKey = requires {
    requires R::kReceivedByKey;
};

// A record kind: a type with its own field table.
template <class M>
concept RecordKind = requires {
    M::schema();
};

template <class R>
R fromJson(const Json& j, const DecodeContext& ctx = {});
template <class R>
Json toJson(const R& r);

// How a member that holds records is read: one object, an optional one, or a list of objects.
enum class Nested { None, Object, OptionalObject, List };

template <class M>
struct NestedTraits {
    static constexpr Nested shape = Nested::None;
};
template <RecordKind M>
struct NestedTraits<M> {
    static constexpr Nested shape = Nested::Object;
    using Record = M;
};
template <RecordKind M>
struct NestedTraits<std::optional<M>> {
    static constexpr Nested shape = Nested::OptionalObject;
    using Record = M;
};
template <RecordKind M>
struct NestedTraits<std::vector<M>> {
    static constexpr Nested shape = Nested::List;
    using Record = M;
};

// Reads a nested member (nullptr: absent) into `out` through the nested kind's own table; on failure fills
// `error` with the reason, naming the element of a list.
template <class M>
void readNested(M& out, const Json* member, bool required, std::string& error, const DecodeContext& ctx = {});
class ValueReader;
// The same from an object or a list as the text is read (see fromReader), with the same errors.
template <class M>
void streamNested(M& out, ValueReader& member, bool required, std::string& error, const DecodeContext& ctx);
template <class M>
Json writeNested(const M& m);

template <class M>
struct MemberTraits;
#define VORN_MEMBER_TRAITS(CPP, TYPE, NULLABLE)    \
    template <>                                    \
    struct MemberTraits<CPP> {                     \
        static constexpr Type type = TYPE;         \
        static constexpr bool nullable = NULLABLE; \
    };
VORN_MEMBER_TRAITS(int64_t, Type::Int, false)
VORN_MEMBER_TRAITS(std::optional<int64_t>, Type::Int, true)
VORN_MEMBER_TRAITS(double, Type::Double, false)
VORN_MEMBER_TRAITS(std::optional<double>, Type::Double, true)
VORN_MEMBER_TRAITS(bool, Type::Bool, false)
VORN_MEMBER_TRAITS(std::optional<bool>, Type::Bool, true)
VORN_MEMBER_TRAITS(std::string, Type::Text, false)
VORN_MEMBER_TRAITS(std::optional<std::string>, Type::Text, true)
VORN_MEMBER_TRAITS(DateTime, Type::DateTime, false)
VORN_MEMBER_TRAITS(std::optional<DateTime>, Type::DateTime, true)
VORN_MEMBER_TRAITS(TextList, Type::TextList, false)
VORN_MEMBER_TRAITS(std::optional<TextList>, Type::TextList, true)
#undef VORN_MEMBER_TRAITS

template <class M>
Value toValue(const M& m) {
    if constexpr (MemberTraits<M>::nullable) {
        if (!m) return Null{};
        return Value{*m};
    } else {
        return Value{m};
    }
}

template <class M>
void fromValue(M& m, Value&& v) {
    if constexpr (MemberTraits<M>::nullable) {
        using Inner = typename M::value_type;
        if (isNull(v)) m.reset();
        else m = std::get<Inner>(std::move(v));
    } else {
        if (isNull(v)) m = std::get<M>(typeDefault(MemberTraits<M>::type));
        else m = std::get<M>(std::move(v));
    }
}

// One row of a record kind's field table: the C++ member and everything the codecs need to know of it.
template <class R>
struct Field {
    std::string name;  // member = stored property = column
    Type type = Type::Int;
    bool nullable = true;
    bool stored = true;
    bool replaceable = true;  // copyWith may replace it
    // JSON read: keys in order of preference (fallbacks read when the first is absent or null).
    std::vector<std::string> keys;
    ReadRule rule = ReadRule::Strict;
    std::optional<Value> whenMissing;                            // applied when the key is absent or null, before the type test
    std::function<Value(const DecodeContext&)> whenMissingFrom;  // as whenMissing, computed at each decode from its context
    bool required = false;  // absent or null aborts the decode (set for not-null fields without default)
    bool requiredSet = false;
    std::function<Value(const Json* member)> customRead;  // nullptr member: absent
    // A custom read that needs no more than a scalar, made with readScalarWith: a record read straight from
    // a text hands it the scalar as read, without a JSON value of it. customRead is its form for a document.
    std::function<Value(const Scalar* member)> customScalarRead;
    // The same read of a number field as a plain function, made with readNumberWith: a record read straight
    // from a text sets its member as the member is read.
    double (*numberScalarRead)(const Scalar* member) = nullptr;
    // JSON write (default writer)
    std::string writeKey;
    bool written = false;
    WriteRule wrule = WriteRule::AsIs;
    std::function<Json(const Value&)> customWrite;
    // Storage
    std::optional<Value> storedDefault;
    // Access
    std::function<Value(const R&)> get;
    std::function<void(R&, Value&&)> set;
    std::any member;  // the row's `M R::*`, so conditions and copies can name the member instead of a text
    // A member holding records (never a column): read, written and carried into copies by the nested
    // kind's own table.
    Nested nested = Nested::None;
    std::function<void(R&, const Json* member, bool required, std::string& error, const DecodeContext& ctx)> readRecords;
    std::function<void(R&, ValueReader& member, bool required, std::string& error, const DecodeContext& ctx)> streamRecords;
    std::function<Json(const R&)> writeRecords;
    std::function<void(R& to, const R& from)> carryRecords;

    // --- builder ---
    // Reads and writes the same key.
    Field&& json(std::string key) && {
        keys = {key};
        writeKey = std::move(key);
        written = true;
        return std::move(*this);
    }
    Field&& readKeys(std::vector<std::string> ks) && {
        keys = std::move(ks);
        return std::move(*this);
    }
    Field&& writeAs(std::string key, WriteRule r = WriteRule::AsIs) && {
        writeKey = std::move(key);
        written = true;
        wrule = r;
        return std::move(*this);
    }
    Field&& writeRule(WriteRule r) && {
        wrule = r;
        return std::move(*this);
    }
    Field&& writeWith(std::function<Json(const Value&)> fn) && {
        wrule = WriteRule::Custom;
        customWrite = std::move(fn);
        return std::move(*this);
    }
    Field&& notWritten() && {
        written = false;
        writeKey.clear();
        return std::move(*this);
    }
    Field&& notRead() && {
        keys.clear();
        return std::move(*this);
    }
    Field&& fallback(std::string key) && {
        keys.push_back(std::move(key));
        return std::move(*this);
    }
    Field&& read(ReadRule r) && {
        rule = r;
        return std::move(*this);
    }
    Field&& readWith(std::function<Value(const Json*)> fn) && {
        rule = ReadRule::Custom;
        customRead = std::move(fn);
        customScalarRead = nullptr;  // a read given last replaces a scalar read given before
        numberScalarRead = nullptr;
        return std::move(*this);
    }
    // A custom read of a scalar member: nullptr for a member that is absent, null, a list or an object.
    Field&& readScalarWith(std::function<Value(const Scalar*)> fn) && {
        rule = ReadRule::Custom;
        customScalarRead = fn;
        numberScalarRead = nullptr;
        customRead = [fn = std::move(fn)](const Json* m) -> Value {
            Scalar s;
            return fn(m && s.readFrom(*m) ? &s : nullptr);
        };
        return std::move(*this);
    }
    // readScalarWith for a number field, by a plain function.
    Field&& readNumberWith(double (*fn)(const Scalar*)) && {
        std::move(*this).readScalarWith([fn](const Scalar* m) -> Value { return fn(m); });
        numberScalarRead = fn;
        return std::move(*this);
    }
    Field&& orDefault(Value v) && {
        whenMissing = std::move(v);
        return std::move(*this);
    }
    // A default that depends on the moment of decoding, such as the current time or this terminal's id.
    Field&& orDefaultFrom(std::function<Value(const DecodeContext&)> fn) && {
        whenMissingFrom = std::move(fn);
        return std::move(*this);
    }
    Field&& require(bool on = true) && {
        required = on;
        requiredSet = true;
        return std::move(*this);
    }
    Field&& optional() && { return std::move(*this).require(false); }
    Field&& storedDefaultValue(Value v) && {
        storedDefault = std::move(v);
        return std::move(*this);
    }
    Field&& memoryOnly() && {
        stored = false;
        return std::move(*this);
    }
    Field&& fixed() && {
        replaceable = false;
        return std::move(*this);
    }
};

// Declares a field bound to a member of R, typed from the member's C++ type.
template <class R, class M>
requires(NestedTraits<M>::shape != Nested::None) Field<R> field(M R::*member, std::string name) {
    Field<R> f;
    f.name = std::move(name);
    f.type = Type::Text;
    f.nullable = NestedTraits<M>::shape == Nested::OptionalObject;
    f.stored = false;
    f.nested = NestedTraits<M>::shape;
    f.member = member;
    f.readRecords = [member](R& r, const Json* m, bool required, std::string& error, const DecodeContext& ctx) {
        readNested(r.*member, m, required, error, ctx);
    };
    f.streamRecords = [member](R& r, ValueReader& m, bool required, std::string& error, const DecodeContext& ctx) {
        streamNested(r.*member, m, required, error, ctx);
    };
    f.writeRecords = [member](const R& r) { return writeNested(r.*member); };
    f.carryRecords = [member](R& to, const R& from) { to.*member = from.*member; };
    return f;
}
template <class R, class M>
requires(NestedTraits<M>::shape == Nested::None) Field<R> field(M R::*member, std::string name) {
    Field<R> f;
    f.name = std::move(name);
    f.type = MemberTraits<M>::type;
    f.nullable = MemberTraits<M>::nullable;
    f.get = [member](const R& r) { return toValue(r.*member); };
    f.set = [member](R& r, Value&& v) { fromValue(r.*member, std::move(v)); };
    f.member = member;
    return f;
}

// A row of the field table for member `m` of `R`, named after the member: the name is written once.
#define VORN_FIELD(R, m) ::vorn::rec::field(&R::m, #m)

// The value type a member holds, without its optional wrapper: what a condition on it compares with.
template <class M>
struct PlainOf {
    using type = M;
};
template <class M>
struct PlainOf<std::optional<M>> {
    using type = M;
};
template <class M>
using PlainT = typename PlainOf<M>::type;

// One entry of a JSON writer: a field under a key, or a computed member.
template <class R>
struct WriteEntry {
    std::string key;
    int field = -1;  // index into the field table; -1 for computed
    WriteRule rule = WriteRule::AsIs;
    std::function<Json(const R&)> compute;
    std::string fieldName;  // resolved into `field` by Schema::writer
};

// A member of a reply envelope: there, possibly absent (absent or null reads as none), or no member at all.
enum class Presence : uint8_t { Required, Optional, None };
enum class TimeRule : uint8_t {
    Text,          // a text, required
    OptionalText,  // a text, or absent or null
    AnyToText,     // any value's text form; absent or null gives "null"
    IfText,        // a text when it is one; any other value is left out
    None,          // neither read nor written
};

// How one reply envelope {"status": bool, "data": ..., "lastUpdatedTime": text} reads and writes. The data's
// shape is the envelope's data type (a list, an optional list, one record, an optional record).
struct EnvelopeRules {
    Presence status = Presence::Required;
    Presence data = Presence::Required;  // Optional: absent or null data is none (for a list: an empty list)
    TimeRule lastUpdated = TimeRule::Text;
    bool kindRules = false;        // status, data and time read as the data kind's table says (downloads)
    bool writeTime = true;         // the time is written back (null when none)
    bool noneDataAsNull = false;   // data that is none is written as null rather than left out
    bool statusAfterData = false;  // "status" written after "data"
};

template <class R>
class Schema : public TableInfo {
public:
    using Record = R;
    std::string kind;  // record class name, also the collection name
    std::vector<Field<R>> fields;
    EnvelopeRules root;  // how the kind's download envelope deviates
    std::unordered_map<std::string, std::vector<WriteEntry<R>>> extraWriters;

    Schema(std::string collection, std::string idField, IdKind idKind, std::vector<Field<R>> fs, std::vector<IndexDef> idx = {},
           EnvelopeRules rules = {})
        : kind(collection), fields(std::move(fs)), root(rules) {
        name = std::move(collection);
        idColumn = std::move(idField);
        this->idKind = idKind;
        indexes = std::move(idx);
        for (auto& ix : indexes)
            if (ix.name.empty()) {
                ix.name = "ix_" + name;
                for (auto& c : ix.columns) ix.name += "_" + c;
            }
        for (size_t i = 0; i < fields.size(); ++i) {
            auto& f = fields[i];
            if (!f.requiredSet) f.required = !f.nullable && !f.whenMissing && !f.whenMissingFrom && f.rule == ReadRule::Strict;
            if (!f.stored) continue;
            if (f.name == idColumn) idIndex = columns.size();
            columns.push_back(ColumnInfo{f.name, f.type, f.nullable, f.storedDefault ? *f.storedDefault : typeDefault(f.type)});
            storedFields.push_back(static_cast<int>(i));
            if (f.name == idColumn) idField_ = static_cast<int>(i);
        }
        // Index and id columns are named as texts; a name that is no stored field fails at the first use
        // of the kind (every store that registers it), not as an empty query later.
        // An empty id: a reply kind that is never stored.
        if (!idColumn.empty() && columnIndex(idColumn) < 0) throw std::logic_error(kind + ": the id " + idColumn + " is no stored field");
        for (const auto& ix : indexes)
            for (const auto& c : ix.columns)
                if (columnIndex(c) < 0) throw std::logic_error(kind + ": index " + ix.name + " names " + c + ", no stored field");
        if (int ii = fieldIndex(idColumn); ii >= 0 && !fields[ii].keys.empty()) idKey = fields[ii].keys.front();
        // A kind known by its text key is named by that key in decode errors, so the back office can find it.
        if constexpr (ReceivedByKey<R>) {
            for (const auto& ix : indexes)
                if (ix.unique && ix.columns.size() == 1)
                    if (int ki = fieldIndex(ix.columns.front()); ki >= 0 && !fields[ki].keys.empty()) {
                        idKey = fields[ki].keys.front();
                        break;
                    }
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            for (size_t k = 0; k < fields[i].keys.size(); ++k)
                keySlots.emplace(fields[i].keys[k], std::make_pair(static_cast<int>(i), static_cast<int>(k)));
            if (fields[i].written) defaultWriter.push_back(WriteEntry<R>{fields[i].writeKey, static_cast<int>(i), fields[i].wrule, {}, {}});
            noteChecked(fields[i]);
        }
    }

    // A second JSON form; entries name fields by their name, or are computed.
    Schema& writer(const std::string& writerName, std::vector<WriteEntry<R>> entries) {
        for (auto& e : entries)
            if (!e.compute) {
                e.field = fieldIndex(e.fieldName.empty() ? e.key : e.fieldName);
                if (e.field < 0) throw std::logic_error("writer " + writerName + ": unknown field " + e.fieldName);
            }
        extraWriters[writerName] = std::move(entries);
        return *this;
    }
    // Lets copyWith replace only the given members; every other field is carried over as it is.
    template <class... Ms>
    Schema& onlyCopyReplaces(Ms R::*... members) {
        for (auto& f : fields) f.replaceable = false;
        ((fields[fieldIndexOf(members)].replaceable = true), ...);
        return *this;
    }
    // The row declared for a member. A member without a row is a programming error, reported at once.
    template <class M>
    int fieldIndexOf(M R::*m) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (const auto* p = std::any_cast<M R::*>(&fields[i].member); p && *p == m) return static_cast<int>(i);
        throw std::logic_error(kind + ": a member has no row in the field table");
    }
    // The stored column of a member; a memory-only member has none.
    template <class M>
    const std::string& columnOf(M R::*m) const {
        const Field<R>& f = fields[fieldIndexOf(m)];
        if (!f.stored) throw std::logic_error(kind + "." + f.name + " is not stored");
        return f.name;
    }
    int fieldIndex(std::string_view n) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int64_t idOf(const R& r) const {
        Value v = idFieldRow().get(r);
        return isNull(v) ? kIntNoValue : std::get<int64_t>(v);
    }
    bool hasId(const R& r) const { return !isNull(idFieldRow().get(r)); }
    void setId(R& r, int64_t id) const { idFieldRow().set(r, Value{id}); }

    // The record check every decoded record passes, from every peer and every download, before anything
    // reads it: every number is finite, no id holds a control character, and the kind's own `check` (a
    // ticket's money within any sale) holds. The reason it is refused; empty when it passes.
    std::string refusal(const R& r) const {
        for (const auto& [name, m] : numbers_)
            if (!std::isfinite(r.*m)) return "\"" + name + "\" is not a finite number";
        for (const auto& [name, m] : optionalNumbers_)
            if ((r.*m) && !std::isfinite(*(r.*m))) return "\"" + name + "\" is not a finite number";
        for (const auto& [name, m] : ids_)
            if (hasControl(r.*m)) return "\"" + name + "\" holds a control character";
        for (const auto& [name, m] : optionalIds_)
            if ((r.*m) && hasControl(*(r.*m))) return "\"" + name + "\" holds a control character";
        return check ? check(r) : std::string();
    }
    // The kind's own part of the record check: the reason a decoded record is refused, empty when it passes.
    std::function<std::string(const R&)> check;

    std::vector<int> storedFields;                                       // field indexes in column order
    std::unordered_multimap<std::string, std::pair<int, int>> keySlots;  // JSON key -> (field, preference)
    std::vector<WriteEntry<R>> defaultWriter;
    std::string idKey = "id";  // the JSON key named in decode errors

private:
    // The members the record check reads, straight: a number field and a text field that names a record
    // (its id, or a member named ...Id / ..._id).
    void noteChecked(const Field<R>& f) {
        if (f.type == Type::Double) {
            if (const auto* m = std::any_cast<double R::*>(&f.member)) numbers_.emplace_back(f.name, *m);
            if (const auto* m = std::any_cast<std::optional<double> R::*>(&f.member)) optionalNumbers_.emplace_back(f.name, *m);
        }
        const std::string_view n = f.name;
        const bool names = n == idColumn || n == "id" || n.ends_with("Id") || n.ends_with("ID") || n.ends_with("_id");
        if (f.type != Type::Text || !names) return;
        if (const auto* m = std::any_cast<std::string R::*>(&f.member)) ids_.emplace_back(f.name, *m);
        if (const auto* m = std::any_cast<std::optional<std::string> R::*>(&f.member)) optionalIds_.emplace_back(f.name, *m);
    }
    static bool hasControl(const std::string& t) {
        for (const char c : t)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
        return false;
    }
    std::vector<std::pair<std::string, double R::*>> numbers_;
    std::vector<std::pair<std::string, std::optional<double> R::*>> optionalNumbers_;
    std::vector<std::pair<std::string, std::string R::*>> ids_;
    std::vector<std::pair<std::string, std::optional<std::string> R::*>> optionalIds_;

    const Field<R>& idFieldRow() const {
        if (idField_ < 0) throw std::logic_error(kind + " has no id: it is never stored");
        return fields[idField_];
    }
    int idField_ = -1;
};

// Writer entries: a field of the table under a key (by default its own write key and rule), or a computed member.
template <class R>
WriteEntry<R> put(const std::string& key, const std::string& fieldName, WriteRule rule = WriteRule::AsIs) {
    return WriteEntry<R>{key, -1, rule, nullptr, fieldName};
}
template <class R>
WriteEntry<R> computed(const std::string& key, std::function<Json(const R&)> fn) {
    return WriteEntry<R>{key, -1, WriteRule::Custom, std::move(fn), {}};
}

}  // namespace vorn::rec
