#pragma once
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "record/JsonParse.h"
#include "record/Schema.h"

namespace vorn::rec {

// A record that does not decode. It aborts the enclosing batch; the kind and id say where to mend it.
struct DecodeError : std::runtime_error {
    DecodeError(std::string kind_, std::string id_, std::string reason_)
        : std::runtime_error(kind_ + (id_.empty() ? "" : " id " + id_) + ": " + reason_),
          kind(std::move(kind_)), recordId(std::move(id_)), reason(std::move(reason_)) {}
    std::string kind, recordId, reason;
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
std::vector<std::string> splitComma(const std::string& text);
std::string joinComma(const TextList& list);
std::string jsonTypeName(const Json& j);

// Builds a record from its members, found[i] being the chosen member for field i (nullptr: absent).
template <class R>
R fromMembers(const std::vector<const Json*>& found, const Json* idMember) {
    const Schema<R>& s = R::schema();
    R r{};
    std::string err;
    for (size_t i = 0; i < s.fields.size(); ++i) {
        const Field<R>& f = s.fields[i];
        if (f.keys.empty()) continue;
        std::optional<Value> computedDefault;
        if (f.whenMissingFrom && (!found[i] || found[i]->is_null())) computedDefault = f.whenMissingFrom();
        MemberRead how{f.name,     f.type,
                      f.nullable, f.rule,
                      computedDefault ? &computedDefault : &f.whenMissing,
                      f.required, &f.customRead};
        Value v = readMember(how, found[i], err);
        if (!err.empty()) {
            std::string id;
            if (idMember && !idMember->is_null())
                id = idMember->is_string() ? idMember->template get<std::string>() : idMember->dump();
            throw DecodeError(s.kind, id, "\"" + f.keys.front() + "\": " + err);
        }
        f.set(r, std::move(v));
    }
    return r;
}

// Records the member for its fields: the first key of a field wins over its fallbacks unless it is null.
template <class R>
void noteMember(const Schema<R>& s, const std::string& key, const Json* m, std::vector<const Json*>& found,
                std::vector<int>& pref, const Json*& idMember) {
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
R fromJson(const Json& j) {
    const Schema<R>& s = R::schema();
    if (!j.is_object()) throw DecodeError(s.kind, "", "expected an object, got " + jsonTypeName(j));
    std::vector<const Json*> found(s.fields.size(), nullptr);
    std::vector<int> pref(s.fields.size(), 1 << 30);
    const Json* idMember = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) noteMember(s, it.key(), &it.value(), found, pref, idMember);
    return fromMembers<R>(found, idMember);
}

template <class R>
Json writeEntries(const R& r, const std::vector<WriteEntry<R>>& entries) {
    const Schema<R>& s = R::schema();
    Json j = Json::object();
    for (const auto& e : entries) {
        if (e.compute) {
            j[e.key] = e.compute(r);
            continue;
        }
        const Field<R>& f = s.fields[e.field];
        Value v = f.get(r);
        j[e.key] = (e.rule == WriteRule::Custom || f.wrule == WriteRule::Custom) && f.customWrite
                       ? f.customWrite(v)
                       : writeValue(v, e.rule == WriteRule::AsIs ? f.wrule : e.rule);
    }
    return j;
}

// The record's JSON form in its writer order (every listed key present, nulls included).
template <class R>
Json toJson(const R& r) {
    return writeEntries(r, R::schema().defaultWriter);
}
// A second JSON form declared with Schema::writer.
template <class R>
Json toJsonAs(const R& r, const std::string& writerName) {
    return writeEntries(r, R::schema().extraWriters.at(writerName));
}

// A copy that keeps every stored field and starts every memory-only field afresh.
template <class R>
R copyStored(const R& r) {
    const Schema<R>& s = R::schema();
    R c{};
    for (int i : s.storedFields) s.fields[i].set(c, s.fields[i].get(r));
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
        if constexpr (MemberTraits<M>::nullable) {
            if (!ch.value) return;
        }
        c.*(ch.member) = ch.value;
    };
    (apply(changes), ...);
    return c;
}

// The typed copy every record kind offers as a member: `t.copyWith(rec::change(&T::isSync, 0))`.
#define VORN_COPY_WITH(T)                                                  \
    template <class... Ms>                                                 \
    T copyWith(const ::vorn::rec::Change<T, Ms>&... changes) const {       \
        return ::vorn::rec::copyWithChanges(*this, changes...);            \
    }

template <class R>
struct DownloadRoot {
    std::optional<bool> status;
    std::vector<R> data;
    std::optional<std::string> lastUpdatedTime;

    Json toJson() const {
        Json j = Json::object();
        j["status"] = status ? Json(*status) : Json(nullptr);
        Json arr = Json::array();
        for (const auto& r : data) arr.push_back(rec::toJson(r));
        j["data"] = std::move(arr);
        j["lastUpdatedTime"] = lastUpdatedTime ? Json(*lastUpdatedTime) : Json(nullptr);
        return j;
    }
};

void readRootHeader(const Json& j, const RootRules& rules, const std::string& kind, std::optional<bool>& status,
                    std::optional<std::string>& lastUpdated, const Json*& data);

template <class R>
DownloadRoot<R> rootFromJson(const Json& j) {
    const Schema<R>& s = R::schema();
    DownloadRoot<R> root;
    const Json* data = nullptr;
    readRootHeader(j, s.root, s.kind, root.status, root.lastUpdatedTime, data);
    if (data) {
        root.data.reserve(data->size());
        for (const auto& e : *data) root.data.push_back(fromJson<R>(e));
    }
    return root;
}

// A download root whose "data" may be absent or null: it then holds no list at all (not an empty one), and
// its JSON form has no "data" key. Status and time follow the kind's RootRules.
template <class R>
struct OptionalDataRoot {
    std::optional<bool> status;
    std::optional<std::vector<R>> data;
    std::optional<std::string> lastUpdatedTime;

    Json toJson() const {
        Json j = Json::object();
        j["status"] = status ? Json(*status) : Json(nullptr);
        if (data) {
            Json arr = Json::array();
            for (const auto& r : *data) arr.push_back(rec::toJson(r));
            j["data"] = std::move(arr);
        }
        j["lastUpdatedTime"] = lastUpdatedTime ? Json(*lastUpdatedTime) : Json(nullptr);
        return j;
    }
};

template <class R>
OptionalDataRoot<R> optionalDataRootFromJson(const Json& j) {
    const Schema<R>& s = R::schema();
    RootRules rules = s.root;
    rules.dataOptional = true;
    OptionalDataRoot<R> root;
    const Json* data = nullptr;
    readRootHeader(j, rules, s.kind, root.status, root.lastUpdatedTime, data);
    if (data) {
        root.data.emplace();
        root.data->reserve(data->size());
        for (const auto& e : *data) root.data->push_back(fromJson<R>(e));
    }
    return root;
}

Result<Json> parseJson(std::string_view text);
Error logDecodeFailure(const DecodeError& e);

// Collects the records of a streamed download root.
template <class R>
class RecordSink : public RootSink {
public:
    explicit RecordSink(DownloadRoot<R>& root) : root_(root), s_(R::schema()) {
        vals_.resize(s_.fields.size() * 2);
        found_.resize(s_.fields.size());
        pref_.resize(s_.fields.size());
    }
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
        used_ = 0;
        std::fill(found_.begin(), found_.end(), nullptr);
        std::fill(pref_.begin(), pref_.end(), 1 << 30);
        idMember_ = nullptr;
    }
    void member(std::string_view key, Json&& value) override {
        if (used_ == vals_.size()) grow();
        vals_[used_] = std::move(value);
        noteMember(s_, std::string(key), &vals_[used_], found_, pref_, idMember_);
        ++used_;
    }
    void endRecord() override { root_.data.push_back(fromMembers<R>(found_, idMember_)); }
    void element(Json&& value) override {
        throw DecodeError(s_.kind, "", "expected an object, got " + jsonTypeName(value));
    }
    const Json& headerObject() const { return header_; }

private:
    void grow() {
        // Members point into vals_: keep their addresses stable by re-pointing after the move.
        std::vector<Json> bigger(vals_.size() * 2);
        for (size_t i = 0; i < used_; ++i) bigger[i] = std::move(vals_[i]);
        for (auto& f : found_)
            if (f) f = &bigger[static_cast<size_t>(f - vals_.data())];
        if (idMember_) idMember_ = &bigger[static_cast<size_t>(idMember_ - vals_.data())];
        vals_.swap(bigger);
    }
    DownloadRoot<R>& root_;
    const Schema<R>& s_;
    std::vector<Json> vals_;
    size_t used_ = 0;
    std::vector<const Json*> found_;
    std::vector<int> pref_;
    const Json* idMember_ = nullptr;
    Json header_ = Json::object();
    bool dataSeen_ = false;
};

Error malformedJson(std::string_view text, const std::string& why);

// Parses a downloaded text into its root, decoding records as they are read. A failure anywhere fails the
// whole batch, and is logged with the record kind, the record's id and the reason.
template <class R>
Result<DownloadRoot<R>> decodeRoot(std::string_view text) {
    DownloadRoot<R> root;
    try {
        RecordSink<R> sink(root);
        std::string why;
        if (!streamRoot(text, sink, &why)) return malformedJson(text, why);
        const Json* data = nullptr;
        readRootHeader(sink.headerObject(), R::schema().root, R::schema().kind, root.status, root.lastUpdatedTime, data);
    } catch (const DecodeError& e) {
        return logDecodeFailure(e);
    }
    return root;
}

template <class R>
Result<OptionalDataRoot<R>> decodeOptionalDataRoot(std::string_view text) {
    auto parsed = parseJson(text);
    if (!parsed) return parsed.error();
    try {
        return optionalDataRootFromJson<R>(*parsed);
    } catch (const DecodeError& e) {
        return logDecodeFailure(e);
    }
}
// The single-record reply {"status", "data": {...}, "lastUpdatedTime"}.
template <class R>
struct SingleReply {
    std::optional<bool> status;
    R data;
    std::optional<std::string> lastUpdatedTime;
};

template <class R>
Result<SingleReply<R>> decodeSingle(std::string_view text) {
    auto parsed = parseJson(text);
    if (!parsed) return parsed.error();
    const Json& j = *parsed;
    try {
        if (!j.is_object()) throw DecodeError(R::schema().kind, "", "reply is not an object");
        SingleReply<R> out;
        auto st = j.find("status");
        if (st != j.end() && !st->is_null()) {
            if (!st->is_boolean()) throw DecodeError(R::schema().kind, "", "\"status\": expected boolean");
            out.status = st->template get<bool>();
        }
        auto d = j.find("data");
        if (d == j.end() || !d->is_object()) throw DecodeError(R::schema().kind, "", "\"data\": expected an object");
        out.data = fromJson<R>(*d);
        auto lu = j.find("lastUpdatedTime");
        if (lu != j.end() && lu->is_string()) out.lastUpdatedTime = lu->template get<std::string>();
        return out;
    } catch (const DecodeError& e) {
        return logDecodeFailure(e);
    }
}

}  // namespace vorn::rec
