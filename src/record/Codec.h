#pragma once
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/ParseInteger.h"
#include "core/Result.h"
#include "record/HandOver.h"
#include "record/JsonParse.h"
#include "record/MemberSlots.h"
#include "record/Schema.h"

namespace vorn::rec {

// A record that does not decode. It aborts the enclosing batch; the kind and id say where to mend it.
struct DecodeError : std::runtime_error {
    // `idKey`: the JSON key the id was read from ("ticket_id" for a ticket: its local "id" means nothing at
    // the back office).
    DecodeError(std::string kind_, std::string id_, std::string reason_, std::string idKey_ = "id")
        : std::runtime_error(kind_ + (id_.empty() ? "" : " " + idKey_ + " " + id_) + ": " + reason_),
          kind(std::move(kind_)),
          recordId(std::move(id_)),
          reason(std::move(reason_)),
          idKey(std::move(idKey_)) {}
    std::string kind, recordId, reason, idKey;
};

struct MemberRead {
    std::string_view name;
    Type type;
    bool nullable;
    ReadRule rule;
    const std::optional<Value>* whenMissing;
    bool required;
    const std::function<Value(const Json*)>* custom;
};
// Turns one member (nullptr when absent) into a value by its rule; on failure fills `error` and answers Null.
Value readMember(const MemberRead& how, const Json* member, std::string& error);
Json writeValue(const Value& v, WriteRule rule);
// The text forms the bulk writers append, each exactly as dumping the JSON value would write it; text that is
// not valid UTF-8 is replaced and `replaced` set.
void appendJsonValue(const Json& j, std::string& out, bool& replaced);
void appendJsonString(std::string_view s, std::string& out, bool& replaced);
void appendValueText(const Value& v, WriteRule rule, std::string& out, bool& replaced);
// A number's text as the JSON library dumps it (null when it is not finite).
void appendNumberText(double d, std::string& out);
void appendIntegerText(int64_t i, std::string& out);
std::vector<std::string> splitComma(const std::string& text);
std::string joinComma(const TextList& list);
std::string jsonTypeName(const Json& j);

// The id member's text for a decode error; empty when there is none.
std::string idText(const Json* idMember);

// The integer a scalar holds as a record keeps it, as readIntChecked reads it: none above the int64 range,
// for the "no value" mark (an error worded there) and for any kind but an integer.
inline std::optional<int64_t> storedInteger(const Scalar& m) {
    if (m.kind == Scalar::Kind::Int && m.i != kIntNoValue) return m.i;
    if (m.kind == Scalar::Kind::Unsigned && m.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return static_cast<int64_t>(m.u);
    return std::nullopt;
}

// Reads a scalar member that holds a value (not null) by the common rules that need no JSON value: a strict
// integer, number, flag, text or date-time of the right type. False leaves the member to readMember, which
// also words every error.
bool readScalarDirect(Type type, ReadRule rule, const Scalar& member, Value& out);
// What readMember answers for a member of a field read by readScalarWith, from the scalar as it was read
// (nullptr: null).
Value readCustomScalar(Type type, const std::function<Value(const Scalar*)>& read, const Scalar* member);

// Builds a record from its members through `members`: `members.json(i)` is the chosen member for field i
// (nullptr: absent), `members.isNull(i)` whether that member is missing or null, `members.direct(i, how, v)`
// may read it without a JSON value, and `members.id()` is the id member (for errors).
// `members.nestedRead(i, error)`, when Members has it, says the nested field i was read already (into `r`, or
// failing with `error`); `members.settled(i)`, that nothing is left to do for field i; `members.readInto(i, f,
// r)`, that it set field i's member itself.
template <class R, class Members>
void decodeFieldsInto(R& r, Members& members, const DecodeContext& ctx) {
    const Schema<R>& s = R::schema();
    std::string err;
    for (size_t i = 0; i < s.fields.size(); ++i) {
        // Told before the field's row is looked at: most members of a record read from a text are done.
        if constexpr (requires { members.settled(i); }) {
            if (members.settled(i)) continue;
        }
        const Field<R>& f = s.fields[i];
        if (f.keys.empty()) continue;
        if (f.nested != Nested::None) {
            bool read = false;
            if constexpr (requires { members.nestedRead(i, err); }) read = members.nestedRead(i, err);
            if (!read) f.readRecords(r, members.json(i), f.required, err, ctx);
            if (!err.empty()) throw DecodeError(s.kind, idText(members.id()), "\"" + f.keys.front() + "\"" + err);
            continue;
        }
        if constexpr (requires { members.readInto(i, f, r); }) {
            if (members.readInto(i, f, r)) continue;
        }
        const bool missing = members.isNull(i);
        Value v;
        if (missing || f.rule == ReadRule::Custom || !members.direct(i, f, v)) {
            std::optional<Value> computedDefault;
            if (f.whenMissingFrom && missing) computedDefault = f.whenMissingFrom(ctx);
            MemberRead how{f.name,     f.type,       f.nullable, f.rule, computedDefault ? &computedDefault : &f.whenMissing,
                           f.required, &f.customRead};
            v = readMember(how, members.json(i), err);
            if (!err.empty()) throw DecodeError(s.kind, idText(members.id()), "\"" + f.keys.front() + "\": " + err, s.idKey);
        }
        f.set(r, std::move(v));
    }
    // A record that decodes and fails the record check is refused as one that does not decode: its kind's
    // batch fails, and a peer's frame is dropped.
    if (std::string why = s.refusal(r); !why.empty()) throw DecodeError(s.kind, idText(members.id()), why, s.idKey);
}
template <class R, class Members>
R decodeFields(Members& members, const DecodeContext& ctx) {
    R r{};
    decodeFieldsInto(r, members, ctx);
    return r;
}

// Builds a record from its members, found[i] being the chosen member for field i (nullptr: absent).
template <class R>
R fromMembers(const std::vector<const Json*>& found, const Json* idMember, const DecodeContext& ctx) {
    struct Found {
        const std::vector<const Json*>& found;
        const Json* idMember;
        const Json* json(size_t i) const { return found[i]; }
        bool isNull(size_t i) const { return !found[i] || found[i]->is_null(); }
        bool direct(size_t, const Field<R>&, Value&) const { return false; }
        const Json* id() const { return idMember; }
    } members{found, idMember};
    return decodeFields<R>(members, ctx);
}

// Records the member for its fields: the first key of a field wins over its fallbacks unless it is null.
template <class R>
void noteMember(const Schema<R>& s, const std::string& key, const Json* m, std::vector<const Json*>& found, std::vector<int>& pref,
                const Json*& idMember) {
    if (key == s.idKey) idMember = m;
    auto range = s.keySlots.equal_range(key);
    for (auto r = range.first; r != range.second; ++r) {
        auto [fi, k] = r->second;
        const Json* cur = found[fi];
        bool take = !cur || (cur->is_null() && !m->is_null()) || (!m->is_null() && k <= pref[fi]);
        if (take) {
            found[fi] = m;
            pref[fi] = k;
        }
    }
}

template <class R>
R fromJson(const Json& j, const DecodeContext& ctx) {
    const Schema<R>& s = R::schema();
    if (!j.is_object()) throw DecodeError(s.kind, "", "expected an object, got " + jsonTypeName(j));
    std::vector<const Json*> found(s.fields.size(), nullptr);
    std::vector<int> pref(s.fields.size(), 1 << 30);
    const Json* idMember = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) noteMember(s, it.key(), &it.value(), found, pref, idMember);
    return fromMembers<R>(found, idMember, ctx);
}

// --- records read straight from a text ---

namespace detail {
// Sets the member from a scalar that holds a value, by the rules that need no JSON value, where the rule
// reads it: exactly what readMember would answer and the field's setter set. False leaves the member to
// readMember, which also words every error (an integer out of range, a text that holds no number...).
template <class R>
bool setScalarMember(const MemberSlot<R>& slot, ReadRule rule, const Scalar& m, R& r) {
    using K = Scalar::Kind;
    using S = typename MemberSlot<R>::Kind;
    auto setInt = [&](int64_t v) {
        if (slot.kind == S::Int) r.*slot.i = v;
        else r.*slot.oi = v;
    };
    switch (rule) {
        case ReadRule::Strict:
            break;
        case ReadRule::TextToInt: {
            if (slot.kind != S::Int && slot.kind != S::OptInt) return false;
            if (const std::optional<int64_t> v = storedInteger(m)) {
                setInt(*v);
                return true;
            }
            // Any other integer is out of range, and a text is read only when the member is no JSON integer.
            if (m.kind != K::Text) return false;
            const std::optional<int64_t> n = parseInteger(m.text);
            if (!n || *n == kIntNoValue) return false;
            setInt(*n);
            return true;
        }
        case ReadRule::AnyToText:
            // A text's text form is the text; any other value's is the JSON library's, written by readMember.
            if (m.kind != K::Text) return false;
            if (slot.kind == S::Text) (r.*slot.s).assign(m.text);
            else if (slot.kind == S::OptText) (r.*slot.os).emplace(m.text);
            else return false;
            return true;
        default:
            return false;
    }
    switch (slot.kind) {
        case S::Int:
        case S::OptInt: {
            const std::optional<int64_t> v = storedInteger(m);
            if (!v) return false;
            setInt(*v);
            return true;
        }
        case S::Real:
        case S::OptReal: {
            const std::optional<double> v = m.number();
            if (!v) return false;
            if (slot.kind == S::Real) r.*slot.d = *v;
            else r.*slot.od = *v;
            return true;
        }
        case S::Flag:
        case S::OptFlag:
            if (m.kind != K::Bool) return false;
            if (slot.kind == S::Flag) r.*slot.b = m.flag;
            else r.*slot.ob = m.flag;
            return true;
        case S::Text:
            if (m.kind != K::Text) return false;
            (r.*slot.s).assign(m.text);
            return true;
        case S::OptText:
            if (m.kind != K::Text) return false;
            (r.*slot.os).emplace(m.text);
            return true;
        case S::Time:
        case S::OptTime: {
            if (m.kind != K::Text) return false;
            const std::optional<DateTime> d = DateTime::parseIso(m.text);
            if (!d) return false;
            if (slot.kind == S::Time) r.*slot.t = *d;
            else r.*slot.ot = *d;
            return true;
        }
        default:
            return false;
    }
}

// Sets field i's member from the scalar read for it, where that needs no JSON value: by the field's custom
// scalar read, or by a plain rule (setScalarMember). False leaves the member to readMember.
template <class R>
bool setScalarField(size_t i, const Field<R>& f, const Scalar& m, R& r) {
    if (f.customScalarRead) {
        f.set(r, readCustomScalar(f.type, f.customScalarRead, m.isNull() ? nullptr : &m));
        return true;
    }
    return setScalarMember(memberSlots<R>()[i], f.rule, m, r);
}

// What a member's key means for a kind: the fields that read it (with the key's place among each field's
// keys), whether it is the id named in errors, the nested field it alone feeds (read as the text is read),
// if any, and the field a scalar of it is set into as it is read, if any. The records of a list name their
// members in one order: a key is looked up in the kind's table at its place in the first record, then found
// there by one comparison.
struct StreamKey {
    std::string key;
    bool isId = false;
    int nested = -1;
    // A field that only this key feeds, of a plain member, by a rule setScalarMember knows: its member is
    // set as the scalar is read, and decodeFieldsInto passes it by.
    int direct = -1;
    ReadRule directRule = ReadRule::Strict;
    double (*directNumber)(const Scalar*) = nullptr;  // the direct field's own read (ReadRule::Custom)
    std::vector<std::pair<int, int>> slots;
};
// The kind's keys at their places in the records read on this thread.
template <class R>
std::vector<StreamKey>& streamKeys() {
    static thread_local std::vector<StreamKey> order;
    return order;
}
template <class R>
[[gnu::noinline]] const StreamKey& lookUpStreamKey(size_t at, std::string_view key);
// The answer is used before the next key of the kind is looked up (a record of the kind nested in itself
// asks after it is done with it). Every member of every record of a list asks: the key in its place is
// told inline, any other looked up out of line.
template <class R>
[[gnu::always_inline]] inline const StreamKey& streamKeyAt(size_t at, std::string_view key) {
    const std::vector<StreamKey>& order = streamKeys<R>();
    if (at < order.size() && sameName(order[at].key, key)) [[likely]]
        return order[at];
    return lookUpStreamKey<R>(at, key);
}
template <class R>
const StreamKey& lookUpStreamKey(size_t at, std::string_view key) {
    std::vector<StreamKey>& order = streamKeys<R>();
    if (at >= order.size()) order.resize(at + 1);
    const Schema<R>& s = R::schema();
    StreamKey& k = order[at];
    k.key = std::string(key);
    k.isId = k.key == s.idKey;
    k.slots.clear();
    auto range = s.keySlots.equal_range(k.key);
    for (auto r = range.first; r != range.second; ++r) k.slots.push_back(r->second);
    k.nested = -1;
    k.direct = -1;
    k.directNumber = nullptr;
    if (k.slots.size() == 1) {
        const int fi = k.slots.front().first;
        const Field<R>& f = s.fields[static_cast<size_t>(fi)];
        if (f.nested != Nested::None && f.keys.size() == 1 && f.streamRecords && !k.isId) k.nested = fi;
        const bool knownRule = f.rule == ReadRule::Strict || f.rule == ReadRule::TextToInt || f.rule == ReadRule::AnyToText;
        const auto kind = memberSlots<R>()[static_cast<size_t>(fi)].kind;
        if (f.nested == Nested::None && f.keys.size() == 1 && knownRule && kind != MemberSlot<R>::Kind::Other) {
            k.direct = fi;
            k.directRule = f.rule;
        } else if (f.nested == Nested::None && f.keys.size() == 1 && f.numberScalarRead && kind == MemberSlot<R>::Kind::Real) {
            k.direct = fi;
            k.directRule = ReadRule::Custom;
            k.directNumber = f.numberScalarRead;
        }
    }
    return k;
}

// For each field of R, what an absent member reads as when that is the same at every decode (no error, no
// default computed at the decode, no custom read): a fresh record's member may then be left as it is when
// it reads as the fresh value, or else be set to the value read once here (a default such as "null"),
// without reading the member again for every record of a list.
template <class R>
struct AbsentReads {
    std::vector<uint8_t> keepsFresh;          // bytes, not bits: asked for every field of every record read
    std::vector<std::optional<Value>> value;  // none: the absent member must be read at the decode

    // Sets the absent member of field i of the fresh record `r`; false leaves it to the decode.
    bool apply(size_t i, const Field<R>& f, R& r) const {
        if (keepsFresh[i] != 0) return true;
        if (!value[i]) return false;
        f.set(r, Value(*value[i]));
        return true;
    }
};
template <class R>
const AbsentReads<R>& absentReads() {
    static const AbsentReads<R> reads = [] {
        const Schema<R>& s = R::schema();
        const R fresh{};
        AbsentReads<R> out;
        out.keepsFresh.assign(s.fields.size(), 0);
        out.value.resize(s.fields.size());
        for (size_t i = 0; i < s.fields.size(); ++i) {
            const Field<R>& f = s.fields[i];
            if (f.keys.empty() || f.nested != Nested::None || f.rule == ReadRule::Custom || f.whenMissingFrom || !f.get) continue;
            std::string err;
            MemberRead how{f.name, f.type, f.nullable, f.rule, &f.whenMissing, f.required, &f.customRead};
            Value v = readMember(how, nullptr, err);
            if (!err.empty()) continue;
            if (v == f.get(fresh)) out.keepsFresh[i] = 1;
            else out.value[i] = std::move(v);
        }
        return out;
    }();
    return reads;
}

// The JSON value a scalar makes, written into `scratch`: a text goes into the text scratch holds already,
// so that a custom read of one text after another does not make a text each time.
inline const Json* scalarJson(const Scalar& s, Json& scratch) {
    if (s.kind == Scalar::Kind::Text && scratch.is_string()) scratch.get_ref<std::string&>().assign(s.text);
    else scratch = s.toJson();
    return &scratch;
}

// The members of one record being read, by field, as decodeFieldsInto takes them: a scalar as the parser
// read it, a list or an object built as JSON, or a nested field read already. The record is fresh but for
// its nested fields and the members set already: a scalar the key's field reads by a plain rule is set
// straight into the member as it is read (as readMember and the field's setter would set it), and an
// absent member that reads alike at every decode is left alone or set to what it reads.
template <class R>
class StreamedMembers {
public:
    // The room of the records read before is used again: a list's records are read one after another.
    explicit StreamedMembers(size_t fields) : st_(take(fields)), absent_(absentReads<R>()), slots_(memberSlots<R>()) {}
    ~StreamedMembers() { pool().push_back(std::move(st_)); }
    StreamedMembers(const StreamedMembers&) = delete;
    StreamedMembers& operator=(const StreamedMembers&) = delete;
    void scalar(const StreamKey& k, const Scalar& value) {
        Slot m;
        m.held = Held::Scalar;
        m.scalar = value;
        note(k, m);
    }
    // The scalar set into the key's direct field of `r`; false (nothing set) leaves it to `scalar`.
    bool setDirect(R& r, const StreamKey& k, const Scalar& value) {
        const size_t fi = static_cast<size_t>(k.direct);
        const MemberSlot<R>& slot = slots_[fi];
        if (k.directNumber) r.*slot.d = k.directNumber(value.isNull() ? nullptr : &value);
        else if (!(k.directRule == ReadRule::Strict && setPlainMember(slot, value, r)) && !setScalarMember(slot, k.directRule, value, r))
            return false;
        st_->slots[fi].held = Held::Set;
        if (k.isId) {
            st_->id.held = Held::Scalar;
            st_->id.scalar = value;
        }
        return true;
    }
    void built(const StreamKey& k, Json value) {
        st_->built.push_back(std::move(value));
        Slot m;
        m.held = Held::Built;
        m.built = st_->built.size() - 1;
        note(k, m);
    }
    void nested(int field, std::string error) {
        Slot& sl = st_->slots[static_cast<size_t>(field)];
        sl.held = Held::Read;
        if (!error.empty()) st_->nestedErrors.emplace_back(field, std::move(error));
    }

    // Nothing left to do for field i: its member was set as it was read, or is absent and reads as fresh.
    bool settled(size_t i) const {
        const Held h = st_->slots[i].held;
        return h == Held::Set || (h == Held::Absent && absent_.keepsFresh[i] != 0);
    }
    const Json* json(size_t i) { return jsonOf(st_->slots[i], st_->scratch); }
    bool isNull(size_t i) const { return st_->slots[i].isNull(); }
    bool direct(size_t i, const Field<R>& f, Value& out) const {
        const Slot& sl = st_->slots[i];
        return sl.held == Held::Scalar && readScalarDirect(f.type, f.rule, sl.scalar, out);
    }
    const Json* id() { return jsonOf(st_->id, st_->idScratch); }
    bool nestedRead(size_t i, std::string& error) const {
        const Slot& sl = st_->slots[i];
        if (sl.held != Held::Read) return false;
        error.clear();
        for (const auto& [field, e] : st_->nestedErrors)
            if (static_cast<size_t>(field) == i) error = e;
        return true;
    }
    bool readInto(size_t i, const Field<R>& f, R& r) const {
        const Slot& sl = st_->slots[i];
        if (sl.held == Held::Absent) return absent_.apply(i, f, r);
        return sl.held == Held::Scalar && setScalarField(i, f, sl.scalar, r);
    }

private:
    enum class Held : uint8_t { Absent, Scalar, Built, Read, Set };
    // Plain data: a record's slots are cleared and a member's slot copied as the bytes they are, each
    // member of every record of a list. A nested field's error is kept apart for that.
    struct Slot {
        Held held = Held::Absent;
        int pref = 0;
        Scalar scalar;
        size_t built = 0;
        bool isNull() const { return held == Held::Absent || (held == Held::Scalar && scalar.isNull()); }
    };
    static_assert(std::is_trivially_copyable_v<Slot>);
    // What one record's read holds, kept for the next record of the kind.
    struct State {
        std::vector<Slot> slots;
        Slot id;
        std::vector<Json> built;
        std::vector<std::pair<int, std::string>> nestedErrors;  // the nested fields that failed, each with its error
        Json scratch, idScratch;
    };
    // The first key of a field wins over its fallbacks unless it is null (as noteMember).
    void note(const StreamKey& k, const Slot& m) {
        if (k.isId) st_->id = m;
        const bool null = m.isNull();
        for (auto [fi, pref] : k.slots) {
            Slot& cur = st_->slots[static_cast<size_t>(fi)];
            if (cur.held == Held::Absent || (cur.isNull() && !null) || (!null && pref <= cur.pref)) {
                cur = m;
                cur.pref = pref;
            }
        }
    }
    const Json* jsonOf(const Slot& sl, Json& scratch) const {
        switch (sl.held) {
            case Held::Absent:
            case Held::Read:
            case Held::Set:
                return nullptr;
            case Held::Scalar:
                return scalarJson(sl.scalar, scratch);
            case Held::Built:
                return &st_->built[sl.built];
        }
        return nullptr;
    }

    // Each state is passed by its pointer: moved as a whole, its two JSON values and three lists were made
    // and destroyed again for every record of a list.
    static std::vector<std::unique_ptr<State>>& pool() {
        static thread_local std::vector<std::unique_ptr<State>> free;
        return free;
    }
    static std::unique_ptr<State> take(size_t fields) {
        auto& free = pool();
        if (free.empty()) {
            auto st = std::make_unique<State>();
            st->slots.resize(fields);
            return st;
        }
        std::unique_ptr<State> st = std::move(free.back());
        free.pop_back();
        // Only what says a slot holds nothing: the rest of a slot is read only once it holds a member.
        st->slots.resize(fields);
        for (Slot& s : st->slots) s.held = Held::Absent;
        st->id.held = Held::Absent;
        st->built.clear();
        st->nestedErrors.clear();
        return st;
    }

    // The members most records are made of, set inline by the strict rule as setScalarMember sets them;
    // false (nothing set) leaves any other to setScalarMember.
    [[gnu::always_inline]] static bool setPlainMember(const MemberSlot<R>& slot, const Scalar& m, R& r) {
        using S = typename MemberSlot<R>::Kind;
        switch (slot.kind) {
            case S::Int:
                if (m.kind == Scalar::Kind::Unsigned && m.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                    r.*slot.i = static_cast<int64_t>(m.u);
                    return true;
                }
                return false;
            case S::Real:
                if (m.kind == Scalar::Kind::Double) {
                    r.*slot.d = m.d;
                    return true;
                }
                if (m.kind == Scalar::Kind::Unsigned) {
                    r.*slot.d = static_cast<double>(m.u);
                    return true;
                }
                return false;
            case S::Text:
                if (m.kind == Scalar::Kind::Text) {
                    (r.*slot.s).assign(m.text);
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

    std::unique_ptr<State> st_;
    const AbsentReads<R>& absent_;
    const std::vector<MemberSlot<R>>& slots_;
};
}  // namespace detail

// A record read from an object of a text as the text is read (readJsonText), without a document of it: the
// same record, and the same errors, as fromJson of the object's JSON. Its nested records are read the same
// way as they come; a member holding any other list or object is built as JSON for its field. `onScalar`,
// when given, sees each scalar member too.
template <class R>
void fromReaderInto(R& r, ValueReader& v, const DecodeContext& ctx = {},
                    const FunctionRef<void(std::string_view, const Scalar&)>* onScalar = nullptr);
template <class R>
R fromReader(ValueReader& v, const DecodeContext& ctx = {}, const FunctionRef<void(std::string_view, const Scalar&)>* onScalar = nullptr) {
    R r{};
    fromReaderInto(r, v, ctx, onScalar);
    return r;
}
// The same into `r`, which must be fresh (R{}); when it throws, `r` holds a part of the record.
template <class R>
void fromReaderInto(R& r, ValueReader& v, const DecodeContext& ctx, const FunctionRef<void(std::string_view, const Scalar&)>* onScalar) {
    const Schema<R>& s = R::schema();
    if (v.kind() != ValueReader::Kind::Object) throw DecodeError(s.kind, "", "expected an object, got " + jsonTypeName(v.json()));
    detail::StreamedMembers<R> members(s.fields.size());
    size_t at = 0;
    v.members([&](std::string_view key, ValueReader& m) {
        const detail::StreamKey& k = detail::streamKeyAt<R>(at++, key);
        if (m.kind() == ValueReader::Kind::Scalar) {
            if (onScalar) (*onScalar)(key, m.scalar());
            if (k.direct < 0 || !members.setDirect(r, k, m.scalar())) members.scalar(k, m.scalar());
            return;
        }
        if (k.nested >= 0) {
            const int fi = k.nested;
            const Field<R>& f = s.fields[static_cast<size_t>(fi)];
            std::string error;
            f.streamRecords(r, m, f.required, error, ctx);
            members.nested(fi, std::move(error));
            return;
        }
        if (k.slots.empty() && !k.isId) return;  // a member no field reads: read through unbuilt
        members.built(k, m.json());
    });
    decodeFieldsInto(r, members, ctx);
}

// One entry of a writer for one record: its key with either its JSON value (a computed member, nested
// records, a custom writer) or its field's value and the rule it is written by. The JSON value and the JSON
// text writers below both go through it, so the two forms cannot drift apart.
template <class R, class OnJson, class OnValue>
void writtenEntry(const R& r, const WriteEntry<R>& e, OnJson& onJson, OnValue& onValue) {
    const Schema<R>& s = R::schema();
    if (e.compute) {
        onJson(e.key, e.compute(r));
        return;
    }
    const Field<R>& f = s.fields[e.field];
    if (f.writeRecords) {
        onJson(e.key, f.writeRecords(r));
        return;
    }
    Value v = f.get(r);
    if ((e.rule == WriteRule::Custom || f.wrule == WriteRule::Custom) && f.customWrite) onJson(e.key, f.customWrite(v));
    else onValue(e.key, v, e.rule == WriteRule::AsIs ? f.wrule : e.rule);
}
template <class R, class OnJson, class OnValue>
void eachWritten(const R& r, const std::vector<WriteEntry<R>>& entries, OnJson onJson, OnValue onValue) {
    for (const auto& e : entries) writtenEntry(r, e, onJson, onValue);
}

namespace detail {
// A member written as it is, in the text the JSON value of its Value dumps to.
template <class M>
void appendMemberText(const M& m, std::string& out, bool& replaced) {
    if constexpr (MemberTraits<M>::nullable) {
        if (!m) out += "null";
        else appendMemberText(*m, out, replaced);
    } else if constexpr (std::is_same_v<M, int64_t>) {
        appendIntegerText(m, out);
    } else if constexpr (std::is_same_v<M, double>) {
        appendNumberText(m, out);
    } else if constexpr (std::is_same_v<M, bool>) {
        out += m ? "true" : "false";
    } else if constexpr (std::is_same_v<M, std::string>) {
        appendJsonString(m, out, replaced);
    } else {
        appendValueText(Value{m}, WriteRule::AsIs, out, replaced);
    }
}

// How the text writer writes each entry of R's default writer: the key's text (`"key":`, escaped once) and,
// for a member written as it is, its slot (the others go through the entry walk).
template <class R>
struct TextEntry {
    std::string keyText;
    const MemberSlot<R>* member = nullptr;
};
template <class R>
const std::vector<TextEntry<R>>& textPlan() {
    static const auto plan = [] {
        const Schema<R>& s = R::schema();
        const auto& slots = memberSlots<R>();
        std::vector<TextEntry<R>> out;
        for (const auto& e : s.defaultWriter) {
            TextEntry<R> t;
            bool ignored = false;
            appendJsonString(e.key, t.keyText, ignored);
            t.keyText += ':';
            if (!e.compute && e.field >= 0) {
                const Field<R>& f = s.fields[e.field];
                const WriteRule rule = e.rule == WriteRule::AsIs ? f.wrule : e.rule;
                const auto& slot = slots[static_cast<size_t>(e.field)];
                if (!f.writeRecords && rule == WriteRule::AsIs && slot.kind != MemberSlot<R>::Kind::Other) t.member = &slot;
            }
            out.push_back(std::move(t));
        }
        return out;
    }();
    return plan;
}
}  // namespace detail

template <class R>
Json writeEntries(const R& r, const std::vector<WriteEntry<R>>& entries) {
    Json j = Json::object();
    eachWritten(
        r, entries, [&j](const std::string& key, Json v) { j[key] = std::move(v); },
        [&j](const std::string& key, const Value& v, WriteRule rule) { j[key] = writeValue(v, rule); });
    return j;
}

// The record's JSON form in its writer order (every listed key present, nulls included).
template <class R>
Json toJson(const R& r) {
    return writeEntries(r, R::schema().defaultWriter);
}
// The record's JSON text for an upload or a relay. A damaged stored text never stops the sender: invalid
// sequences are replaced and the record named in the log, so it can be mended.
void logReplacedText(const std::string& kind, const std::string& id);
template <class R>
std::string toJsonText(const R& r) {
    bool replaced = false;
    std::string out = dumpJson(toJson(r), -1, &replaced);
    if (replaced) logReplacedText(R::schema().kind, describe(R::schema().fields[R::schema().storedFields[R::schema().idIndex]].get(r)));
    return out;
}

// Appends the record's JSON form in its writer order, as dumping toJson(r) writes it, without building the
// JSON value: the up-sync writes thousands of records straight into one request body.
template <class R>
void appendJsonText(const R& r, std::string& out, bool& replaced) {
    const auto& entries = R::schema().defaultWriter;
    const auto& plan = detail::textPlan<R>();
    auto onJson = [&](const std::string&, const Json& v) { appendJsonValue(v, out, replaced); };
    auto onValue = [&](const std::string&, const Value& v, WriteRule rule) { appendValueText(v, rule, out, replaced); };
    out += '{';
    for (size_t k = 0; k < plan.size(); ++k) {
        if (k) out += ',';
        out += plan[k].keyText;
        if (plan[k].member)
            plan[k].member->visit(overloaded{[](const Field<R>&) {}, [&](auto m) { detail::appendMemberText(r.*m, out, replaced); }});
        else writtenEntry(r, entries[k], onJson, onValue);
    }
    out += '}';
}

// A second JSON form declared with Schema::writer.
template <class R>
Json toJsonAs(const R& r, const std::string& writerName) {
    return writeEntries(r, R::schema().extraWriters.at(writerName));
}

// A copy that keeps every stored field and the nested records, and starts every memory-only field afresh.
template <class R>
R copyStored(const R& r) {
    const Schema<R>& s = R::schema();
    R c{};
    for (int i : s.storedFields) s.fields[i].set(c, s.fields[i].get(r));
    for (const auto& f : s.fields)
        if (f.carryRecords) f.carryRecords(c, r);
    return c;
}

// True when every stored field of the two records holds the same value (NaN equals NaN).
template <class R>
bool storedEqual(const R& a, const R& b) {
    const Schema<R>& s = R::schema();
    for (int i : s.storedFields) {
        Value va = s.fields[i].get(a), vb = s.fields[i].get(b);
        auto* da = std::get_if<double>(&va);
        auto* db = std::get_if<double>(&vb);
        if (da && db && std::isnan(*da) && std::isnan(*db)) continue;
        if (va != vb) return false;
    }
    return true;
}

// One replacement of a typed copy: the member and its new value.
template <class R, class M>
struct Change {
    M R::*member;
    M value;
};
template <class R, class M>
Change<R, M> change(M R::*member, std::type_identity_t<M> value) {
    return Change<R, M>{member, std::move(value)};
}

// copyWith: a stored copy with the given members replaced; an empty optional keeps the current value, so a
// copy can never clear a field. The member and the value's type are checked by the compiler; naming a field
// that the kind does not let copies replace is a programming error.
template <class R, class... Ms>
R copyWithChanges(const R& r, const Change<R, Ms>&... changes) {
    const Schema<R>& s = R::schema();
    R c = copyStored(r);
    auto apply = [&](const auto& ch) {
        const Field<R>& f = s.fields[s.fieldIndexOf(ch.member)];
        if (!f.replaceable) throw std::logic_error(s.kind + ".copyWith cannot replace " + f.name);
        using M = std::remove_cvref_t<decltype(ch.value)>;
        if constexpr (NestedTraits<M>::shape == Nested::None) {
            if constexpr (MemberTraits<M>::nullable) {
                if (!ch.value) return;
            }
        }
        c.*(ch.member) = ch.value;
    };
    (apply(changes), ...);
    (void)apply;  // a copy with no changes uses none
    return c;
}

// The typed copy every record kind offers as a member: `t.copyWith(rec::change(&T::isSync, 0))`.
#define VORN_COPY_WITH(T)                                            \
    template <class... Ms>                                           \
    T copyWith(const ::vorn::rec::Change<T, Ms>&... changes) const { \
        return ::vorn::rec::copyWithChanges(*this, changes...);      \
    }

// --- nested records ---

template <class M>
void readNested(M& out, const Json* m, bool required, std::string& error, const DecodeContext& ctx) {
    using Record = typename NestedTraits<M>::Record;
    constexpr Nested shape = NestedTraits<M>::shape;
    // One object through the nested kind's table; a failure is told after `where` (a list index or nothing).
    auto one = [&error, &ctx](const Json& j, const std::string& where) -> std::optional<Record> {
        if (!j.is_object()) {
            error = where + ": expected an object, got " + jsonTypeName(j);
            return std::nullopt;
        }
        try {
            return fromJson<Record>(j, ctx);
        } catch (const DecodeError& e) {
            const std::string id = e.recordId.empty() ? std::string() : " (id " + e.recordId + ")";
            error = where + id + (e.reason.starts_with("\"") ? "." : ": ") + e.reason;
            return std::nullopt;
        }
    };
    if (!m || m->is_null()) {
        if (required) error = m ? ": null where a value is required" : ": missing";
        else out = M{};
        return;
    }
    if constexpr (shape == Nested::List) {
        if (!m->is_array()) {
            error = ": expected a list, got " + jsonTypeName(*m);
            return;
        }
        M list;
        list.reserve(m->size());
        for (size_t i = 0; i < m->size(); ++i) {
            auto r = one((*m)[i], "[" + std::to_string(i) + "]");
            if (!r) return;
            list.push_back(std::move(*r));
        }
        out = std::move(list);
    } else {
        auto r = one(*m, "");
        if (r) out = std::move(*r);
    }
}

template <class M>
void streamNested(M& out, ValueReader& m, bool required, std::string& error, const DecodeContext& ctx) {
    using Record = typename NestedTraits<M>::Record;
    constexpr Nested shape = NestedTraits<M>::shape;
    (void)required;  // only a list or an object comes here: never absent or null
    // As readNested's: one object through the nested kind's table into a fresh `r`, a failure told after
    // its place.
    auto one = [&error, &ctx](Record& r, ValueReader& j, const auto& where) {
        if (j.kind() != ValueReader::Kind::Object) {
            error = where() + ": expected an object, got " + jsonTypeName(j.json());
            return false;
        }
        try {
            fromReaderInto<Record>(r, j, ctx);
            return true;
        } catch (const DecodeError& e) {
            const std::string id = e.recordId.empty() ? std::string() : " (id " + e.recordId + ")";
            error = where() + id + (e.reason.starts_with("\"") ? "." : ": ") + e.reason;
            return false;
        }
    };
    if constexpr (shape == Nested::List) {
        if (m.kind() != ValueReader::Kind::List) {
            error = ": expected a list, got " + jsonTypeName(m.json());
            return;
        }
        // Room for as many as the last list of the kind held: the lists of a reply are mostly alike.
        static thread_local size_t lastSize = 0;
        M list;
        list.reserve(lastSize);
        size_t i = 0;
        bool failed = false;
        m.elements([&](ValueReader& e) {
            if (failed) return;  // the rest is read through unbuilt
            if (!one(list.emplace_back(), e, [i] { return "[" + std::to_string(i) + "]"; })) failed = true;
            ++i;
        });
        lastSize = list.size();
        if (!failed) out = std::move(list);
    } else {
        Record r{};
        if (one(r, m, [] { return std::string(); })) out = std::move(r);
    }
}

// A record's own JSON form: its member toJson when it has one (a kind may declare a second writer there).
template <class R>
Json recordJson(const R& r) {
    if constexpr (requires { r.toJson(); }) return r.toJson();
    else return toJson(r);
}

template <class M>
Json writeNested(const M& m) {
    constexpr Nested shape = NestedTraits<M>::shape;
    if constexpr (shape == Nested::List) {
        Json arr = Json::array();
        for (const auto& r : m) arr.push_back(recordJson(r));
        return arr;
    } else if constexpr (shape == Nested::OptionalObject) {
        return m ? recordJson(*m) : Json(nullptr);
    } else {
        return recordJson(m);
    }
}

// --- the reply envelope ---

// The shape of an envelope's data: a list, an optional list, one record or an optional record.
template <class D>
struct EnvelopeData;
template <class R>
struct EnvelopeData<std::vector<R>> {
    using Record = R;
    static constexpr bool list = true, optional = false;
};
template <class R>
struct EnvelopeData<std::optional<std::vector<R>>> {
    using Record = R;
    static constexpr bool list = true, optional = true;
};
template <RecordKind R>
struct EnvelopeData<R> {
    using Record = R;
    static constexpr bool list = false, optional = false;
};
template <RecordKind R>
struct EnvelopeData<std::optional<R>> {
    using Record = R;
    static constexpr bool list = false, optional = true;
};

// Reads "status" and "lastUpdatedTime" by the rules, and checks list data; answers the "data" member
// (nullptr: absent or null). Throws DecodeError under `what`.
const Json* readEnvelope(const Json& j, const EnvelopeRules& rules, const std::string& what, std::optional<bool>& status,
                         std::optional<std::string>& lastUpdated, bool listData);
// The data member of a list envelope: absent is an error unless the rules let it be.
void checkListData(const Json* data, const EnvelopeRules& rules, const std::string& what);

// One reply envelope {"status": bool, "data": D, "lastUpdatedTime": text}: every reply of the back office
// that wraps records, its deviations given as the rules. `status` is a plain flag where it is required.
template <class D, EnvelopeRules Rules = EnvelopeRules{}>
struct Envelope {
    using Record = typename EnvelopeData<D>::Record;
    using Status = std::conditional_t<Rules.status == Presence::Required && !Rules.kindRules, bool, std::optional<bool>>;
    static constexpr EnvelopeRules rules = Rules;

    Status status{};
    D data{};
    std::optional<std::string> lastUpdatedTime;

    // The rules a read follows: the envelope's own, or (downloads) the data kind's.
    static EnvelopeRules readRules() {
        EnvelopeRules r = Rules;
        if constexpr (Rules.kindRules) r = Record::schema().root;
        if constexpr (EnvelopeData<D>::optional) r.data = Presence::Optional;
        return r;
    }
    static std::string what() { return Record::schema().kind + (Rules.kindRules ? " download" : " reply"); }

    // Throws DecodeError: a bad member or record fails the whole reply.
    static Envelope fromJson(const Json& j, const DecodeContext& ctx = {}) {
        const EnvelopeRules r = readRules();
        const std::string w = what();
        Envelope out;
        std::optional<bool> st;
        const Json* d = readEnvelope(j, r, w, st, out.lastUpdatedTime, EnvelopeData<D>::list);
        if constexpr (std::is_same_v<Status, bool>) out.status = *st;
        else out.status = st;
        if constexpr (EnvelopeData<D>::list) {
            if (!d) return out;
            std::vector<Record> list;
            list.reserve(d->size());
            for (const auto& e : *d) list.push_back(rec::fromJson<Record>(e, ctx));
            out.data = std::move(list);
        } else {
            if (!d && EnvelopeData<D>::optional) return out;
            if (!d || !d->is_object())
                throw DecodeError(w, "", "\"data\": expected an object, got " + (d ? jsonTypeName(*d) : std::string("nothing")));
            out.data = rec::fromJson<Record>(*d, ctx);
        }
        return out;
    }

    Json toJson() const {
        Json j = Json::object();
        auto putStatus = [&] {
            if constexpr (Rules.status == Presence::None) return;
            else if constexpr (std::is_same_v<Status, bool>) j["status"] = status;
            else j["status"] = status ? Json(*status) : Json(nullptr);
        };
        auto putData = [&] {
            if constexpr (EnvelopeData<D>::optional) {
                if (data) j["data"] = dataJson(*data);
                else if (Rules.noneDataAsNull) j["data"] = nullptr;
            } else {
                j["data"] = dataJson(data);
            }
        };
        if (!Rules.statusAfterData) putStatus();
        putData();
        if (Rules.statusAfterData) putStatus();
        if (Rules.lastUpdated != TimeRule::None && Rules.writeTime)
            j["lastUpdatedTime"] = lastUpdatedTime ? Json(*lastUpdatedTime) : Json(nullptr);
        return j;
    }

private:
    static Json dataJson(const std::vector<Record>& list) {
        Json arr = Json::array();
        for (const auto& r : list) arr.push_back(recordJson(r));
        return arr;
    }
    static Json dataJson(const Record& r) { return recordJson(r); }
};

// A download: the kind's records, read as the kind's table says its envelope deviates.
inline constexpr EnvelopeRules kDownload{.kindRules = true};
template <class R>
using DownloadRoot = Envelope<std::vector<R>, kDownload>;
// A download whose "data" may be absent or null: it then holds no list at all (not an empty one), and its
// JSON form has no "data" key.
template <class R>
using OptionalDataRoot = Envelope<std::optional<std::vector<R>>, kDownload>;
// The single-record reply {"status", "data": {...}, "lastUpdatedTime"}.
inline constexpr EnvelopeRules kSingleReply{.status = Presence::Optional, .lastUpdated = TimeRule::IfText};
template <class R>
using SingleReply = Envelope<R, kSingleReply>;

Result<Json> parseJson(std::string_view text);
Error logDecodeFailure(const DecodeError& e);

// Collects the records of a streamed download root. Each record's scalar members are read straight into
// its fields as the parser hands them over; only a member holding a list or an object arrives as a JSON
// value (a nested record, a list of texts, a text kept as JSON).
template <class R>
class RecordSink : public RootSink {
public:
    RecordSink(DownloadRoot<R>& root, const DecodeContext& ctx) : root_(root), s_(R::schema()), ctx_(ctx), slots_(s_.fields.size()) {}
    void header(std::string_view key, Json&& value) override {
        if (key == "data") {
            dataSeen_ = true;
            header_["data"] = std::move(value);
        } else if (key == "status" || key == "lastUpdatedTime") {
            header_[std::string(key)] = std::move(value);
        }
    }
    void dataList() override {
        dataSeen_ = true;
        header_["data"] = Json::array();
    }
    void beginRecord() override {
        for (Slot& sl : slots_) sl.held = Held::Absent;
        id_.held = Held::Absent;
        position_ = 0;
        builtUsed_ = 0;
    }
    void member(std::string_view key, Json&& value) override {
        const KeyUse& use = keyAt(key);
        if (use.slots.empty() && !use.isId) return;  // a member no field reads
        if (builtUsed_ == built_.size()) built_.emplace_back();
        built_[builtUsed_] = std::move(value);
        Slot m;
        m.held = Held::Built;
        m.built = builtUsed_++;
        note(use, m);
    }
    void scalarMember(std::string_view key, const Scalar& value) override {
        const KeyUse& use = keyAt(key);
        Slot m;
        m.held = Held::Scalar;
        m.scalar = value;
        note(use, m);
    }
    void endRecord() override {
        Members members{*this};
        root_.data.push_back(decodeFields<R>(members, ctx_));
        ++records_;
        if (take_ && root_.data.size() >= listSize_) handOver();
    }
    // From here on the records are handed to `take` in lists of `size` as they are read instead of being
    // kept; a failure `take` answers ends the read (as HandOverFailed).
    void handOverIn(size_t size, std::function<Status(std::vector<R>&)> take) {
        listSize_ = size > 0 ? size : 1;
        take_ = std::move(take);
        root_.data.reserve(listSize_);
    }
    // Hands over what was read since the last list (nothing when the records are kept).
    void handOver() {
        if (!take_ || root_.data.empty()) return;
        Status st = take_(root_.data);
        root_.data.clear();  // the list's room is used again: the records never stand in memory all at once
        if (!st) throw HandOverFailed{st.error()};
    }
    struct HandOverFailed {
        Error error;
    };
    size_t records() const { return records_; }
    void element(Json&& value) override { throw DecodeError(s_.kind, "", "expected an object, got " + jsonTypeName(value)); }
    const Json& headerObject() const { return header_; }

private:
    enum class Held : uint8_t { Absent, Scalar, Built };
    // The member chosen for a field, or the id member: a scalar as read, or a list or object in built_.
    struct Slot {
        Held held = Held::Absent;
        int pref = 0;
        Scalar scalar;
        size_t built = 0;
        bool isNull() const { return held == Held::Absent || (held == Held::Scalar && scalar.isNull()); }
    };
    // What a member's key means for the kind: the fields that read it (with the key's place among each
    // field's keys) and whether it is the id named in errors.
    struct KeyUse {
        std::string key;
        bool isId = false;
        std::vector<std::pair<int, int>> slots;
    };
    struct Members {
        RecordSink& sink;
        const Json* json(size_t i) { return sink.jsonOf(sink.slots_[i], sink.scratch_); }
        bool isNull(size_t i) const { return sink.slots_[i].isNull(); }
        bool direct(size_t i, const Field<R>& f, Value& out) const {
            const Slot& sl = sink.slots_[i];
            return sl.held == Held::Scalar && readScalarDirect(f.type, f.rule, sl.scalar, out);
        }
        // The record is fresh (decodeFields): an absent member that always reads alike is left or set as it reads.
        bool readInto(size_t i, const Field<R>& f, R& r) const {
            const Slot& sl = sink.slots_[i];
            if (sl.held == Held::Absent) return detail::absentReads<R>().apply(i, f, r);
            return sl.held == Held::Scalar && detail::setScalarField(i, f, sl.scalar, r);
        }
        const Json* id() { return sink.jsonOf(sink.id_, sink.idScratch_); }
    };

    // The records of a download list their members in one order: a key is looked up in the kind's table
    // once, at its place in the first record, and then found by one comparison there.
    const KeyUse& keyAt(std::string_view key) {
        const size_t at = position_++;
        if (at < order_.size() && detail::sameName(order_[at].key, key)) return order_[at];
        if (at >= order_.size()) order_.resize(at + 1);
        KeyUse& use = order_[at];
        use.key = std::string(key);
        use.isId = use.key == s_.idKey;
        use.slots.clear();
        auto range = s_.keySlots.equal_range(use.key);
        for (auto r = range.first; r != range.second; ++r) use.slots.push_back(r->second);
        return use;
    }

    // The first key of a field wins over its fallbacks unless it is null.
    void note(const KeyUse& use, const Slot& m) {
        if (use.isId) id_ = m;
        const bool null = m.isNull();
        for (auto [fi, k] : use.slots) {
            Slot& cur = slots_[static_cast<size_t>(fi)];
            const bool take = cur.held == Held::Absent || (cur.isNull() && !null) || (!null && k <= cur.pref);
            if (take) {
                cur = m;
                cur.pref = k;
            }
        }
    }

    const Json* jsonOf(const Slot& sl, Json& scratch) const {
        switch (sl.held) {
            case Held::Absent:
                return nullptr;
            case Held::Scalar:
                return detail::scalarJson(sl.scalar, scratch);
            case Held::Built:
                return &built_[sl.built];
        }
        return nullptr;
    }

    DownloadRoot<R>& root_;
    const Schema<R>& s_;
    const DecodeContext& ctx_;
    std::vector<Slot> slots_;  // by field
    Slot id_;
    std::vector<KeyUse> order_;
    size_t position_ = 0;
    std::vector<Json> built_;
    size_t builtUsed_ = 0;
    Json scratch_, idScratch_;  // a scalar member's JSON value for a rule that reads one
    Json header_ = Json::object();
    bool dataSeen_ = false;
    size_t records_ = 0;
    size_t listSize_ = 0;
    std::function<Status(std::vector<R>&)> take_;
};

Error malformedJson(std::string_view text, const std::string& why);
// The same for a text read in pieces, `textBytes` long (0: not known).
Error malformedJson(size_t textBytes, const std::string& why);

// Decodes a reply (an envelope or a record kind) from its JSON; a failure is logged with the kind, the
// record's id and the reason, and answered as the error.
template <class E>
Result<E> decodeReply(const Json& j, const DecodeContext& ctx = {}) {
    try {
        if constexpr (RecordKind<E>) return rec::fromJson<E>(j, ctx);
        else return E::fromJson(j, ctx);
    } catch (const DecodeError& e) {
        return logDecodeFailure(e);
    }
}
// The same from the reply's text; text that is no JSON is logged and answered too.
template <class E>
Result<E> decodeReply(std::string_view text, const DecodeContext& ctx = {}) {
    auto parsed = parseJson(text);
    if (!parsed) return parsed.error();
    return decodeReply<E>(*parsed, ctx);
}
template <class E>
Result<E> decodeReply(const std::string& text, const DecodeContext& ctx = {}) {
    return decodeReply<E>(std::string_view(text), ctx);
}
template <class E>
Result<E> decodeReply(const char* text, const DecodeContext& ctx = {}) {
    return decodeReply<E>(std::string_view(text), ctx);
}

// Parses a downloaded text into its root, decoding records as they are read. A failure anywhere fails the
// whole batch, and is logged with the record kind, the record's id and the reason.
namespace detail {
// Streams a download's text through `sink`, handing over what it still holds at the end; false with `why`
// when the text is not well-formed. Logs nothing, so it may run on a worker thread. Throws what the sink throws.
template <class R>
bool streamRecords(std::string_view text, RecordSink<R>& sink, std::string& why) {
    if (!streamRoot(text, sink, &why)) return false;
    sink.handOver();
    return true;
}
template <class R>
bool streamRecords(const TextPieces& pieces, RecordSink<R>& sink, std::string& why) {
    if (!streamRootPieces(pieces, sink, &why)) return false;
    sink.handOver();
    return true;
}
inline size_t sizeOf(std::string_view text) { return text.size(); }
inline size_t sizeOf(const TextPieces&) { return 0; }
// After streamRecords: the malformed text's error (logged), or none with the envelope read into `root`.
// Throws DecodeError.
template <class R>
std::optional<Error> finishDownload(size_t textBytes, bool wellFormed, const std::string& why, const RecordSink<R>& sink,
                                    DownloadRoot<R>& root) {
    if (!wellFormed) return malformedJson(textBytes, why);
    readEnvelope(sink.headerObject(), DownloadRoot<R>::readRules(), DownloadRoot<R>::what(), root.status, root.lastUpdatedTime, true);
    return std::nullopt;
}
}  // namespace detail

template <class R>
Result<DownloadRoot<R>> decodeRoot(std::string_view text, const DecodeContext& ctx = {}) {
    DownloadRoot<R> root;
    try {
        RecordSink<R> sink(root, ctx);
        std::string why;
        const bool wellFormed = detail::streamRecords(text, sink, why);
        if (std::optional<Error> malformed = detail::finishDownload(text.size(), wellFormed, why, sink, root)) return *malformed;
    } catch (const DecodeError& e) {
        return logDecodeFailure(e);
    }
    return root;
}

// A download read as decodeRoot does, its records handed to `take` in lists of `size` as they are read
// (the answer's list stays empty): `records` counts them. The text is read on a worker thread while `take`
// runs on the calling thread with the lists read before, so a large download is read and stored at once;
// `take` is never called from the worker, and the worker touches nothing but the text and its own records.
// A failure of `take` ends the read and is the answer; what was handed over before stays handed over, so
// the caller stores them in one transaction. `Text` is the text held whole (std::string_view) or its
// pieces as they are read (TextPieces, called on the worker only).
struct HandedOver {
    size_t records = 0;
    std::optional<std::string> lastUpdatedTime;
};
template <class R, class Text>
Result<HandedOver> decodeRootInLists(const Text& text, const DecodeContext& ctx, size_t size, std::function<Status(std::vector<R>&)> take) {
    DownloadRoot<R> root;
    try {
        RecordSink<R> sink(root, ctx);
        bool wellFormed = false;
        std::string why;
        Status taken = runHandingOver([&](HandOverQueue& queue) {
            sink.handOverIn(size, [&](std::vector<R>& list) -> Status {
                std::vector<R> read;
                read.reserve(list.size());
                read.swap(list);  // the sink reads on into the emptied list's room
                if (!queue.push([&take, read = std::move(read)]() mutable { return take(read); }))
                    return fail("the download's store stopped");
                return {};
            });
            wellFormed = detail::streamRecords(text, sink, why);
        });
        if (!taken) return taken.error();
        // Finished here: the log is the calling thread's.
        if (std::optional<Error> malformed = detail::finishDownload(detail::sizeOf(text), wellFormed, why, sink, root)) return *malformed;
        return HandedOver{sink.records(), std::move(root.lastUpdatedTime)};
    } catch (const DecodeError& e) {
        return logDecodeFailure(e);
    } catch (const typename RecordSink<R>::HandOverFailed& f) {
        return f.error;
    }
}

template <class R>
Result<OptionalDataRoot<R>> decodeOptionalDataRoot(std::string_view text, const DecodeContext& ctx = {}) {
    return decodeReply<OptionalDataRoot<R>>(text, ctx);
}
template <class R>
Result<SingleReply<R>> decodeSingle(std::string_view text, const DecodeContext& ctx = {}) {
    return decodeReply<SingleReply<R>>(text, ctx);
}

}  // namespace vorn::rec
