#pragma once
#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Result.h"
#include "record/Codec.h"
#include "store/Store.h"

namespace vorn::store {

// How a download of a kind is stored, each download in one transaction.
enum class IngestPolicy {
    Replace,     // the back office owns the kind: its copy is written over the local one
    MergeByKey,  // by the record key; a local copy that waits for upload stays unless the incoming one is newer
    Custom,      // a merge of its own, named in `Kind::merge` and supplied by the data service
};

// How a kind goes up to the back office. A kind without one is never uploaded.
struct Upload {
    std::string member{};         // its list in the aggregate up-sync body; empty: not sent there
    std::string path{};           // its own upload path (POST {"data": [...]}); empty: none
    bool alongside = false;       // its own path is sent beside every aggregate up-sync
    std::string confirmedBy{};    // the reply's list of accepted transaction ids; empty: a row is marked when unchanged
    std::string flag = "isSync";  // the column that says the row is uploaded (1) or waits (0)
    // In a split aggregate upload a record goes in the request of the record of kind `travelsWith` whose
    // column `by` holds the same value.
    std::string travelsWith{};
    std::string by{};
    bool pending = true;         // counted among the sales waiting for upload
    bool redrawsTables = false;  // the table views reload once rows are marked
};

// Which of a kind's rows waiting for upload a selection reads; always in database-id order.
struct Waiting {
    std::optional<int64_t> after{};  // only rows with a greater database id
    size_t limit = 0;                // at most this many; 0: every one
    std::string column{};            // set: only rows whose `column` holds one of `values`
    std::vector<rec::Value> values{};
};

// One kind's records waiting for upload, as selected: the up-sync moves them between requests and hands
// them back to mark them, without knowing their C++ type.
class UploadRows {
public:
    virtual ~UploadRows() = default;
    virtual size_t size() const = 0;
    virtual Json json(size_t i) const = 0;
    // Appends row i's JSON text, as json(i) dumps it; `replaced`: set when text that is not valid UTF-8 was replaced.
    virtual void appendJson(size_t i, std::string& out, bool& replaced) const = 0;
    // The row's database id; none for a row never stored.
    virtual std::optional<int64_t> id(size_t i) const = 0;
    // The column's value.
    virtual rec::Value value(size_t i, const std::string& column) const = 0;
    // The column's value as text; empty when it is null.
    std::string text(size_t i, const std::string& column) const {
        const rec::Value v = value(i, column);
        if (rec::isNull(v)) return {};
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
        if (const auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
        return rec::describe(v);
    }
    // False for a training record (never counted as a sale waiting for upload).
    virtual bool live(size_t i) const = 0;
    // An empty list of the same kind.
    virtual std::unique_ptr<UploadRows> none() const = 0;
    // Appends row i to `into` (of the same kind); row i is left moved from.
    virtual void moveTo(size_t i, UploadRows& into) = 0;
    // Marks uploaded every row whose stored row is still exactly the row selected; the number marked.
    virtual Result<int64_t> markUnchanged(Store& db, const std::string& flag) const = 0;
    // Marks uploaded the rows whose transaction id the answer accepted and whose stored row still carries
    // it: a row changed after it was selected carries a new id and waits for the next upload, and a row
    // outside this batch is never marked by an id it happens to share.
    virtual Result<int64_t> markAccepted(Store& db, const std::string& flag, const std::vector<std::string>& transIds) const = 0;
};

// A download read through the kind's envelope: its records (a std::vector of the kind's records) and what
// the envelope said.
struct Downloaded {
    size_t records = 0;
    bool hadData = true;                         // false: the reply held no "data"
    std::optional<std::string> lastUpdatedTime;  // none: the reply held none
    std::any list;
};

// The data service's named merges: each takes the download's list (a std::vector of the kind's records).
using Merge = std::function<Status(std::any& list)>;
using Merges = std::map<std::string, Merge, std::less<>>;

// One record kind of an area, declared once in the area's table: where the back office serves its
// download, how the download reads (its envelope), the collection it is kept in, how a download is stored
// and how the kind is uploaded. Registration, the downloads, the up-sync and the simulator walk the tables.
struct Kind {
    std::string name{};                     // the record kind
    std::string path{};                     // the download under the API base (GET <path>?timestamp=<mark>); empty: none
    const rec::TableInfo* table = nullptr;  // the collection; nullptr: held in memory only
    std::string recordKey{};                // the JSON key naming a record: its replacing unique key, else its id
    // Decodes a download of the kind: the number of records, or the failure (logged).
    std::function<Result<size_t>(std::string_view text, const rec::DecodeContext& ctx)> decode{};

    IngestPolicy ingest = IngestPolicy::Replace;
    std::string mergeWhen{};  // MergeByKey: the column of the time that says which copy is newer
    std::string merge{};      // Custom: the merge's name
    std::optional<Upload> upload{};

    // Set by the factories below, for the kind's own record type.
    std::function<Result<Downloaded>(std::string_view text, const rec::DecodeContext& ctx)> read{};
    std::function<Status(const Kind& self, Store& db, std::any& list, const Merges& merges)> storeDownload{};
    std::function<Result<std::unique_ptr<UploadRows>>(const Kind& self, Store& db, const Waiting& which)> waiting{};
    // An empty list of the kind's rows.
    std::function<std::unique_ptr<UploadRows>()> noRows{};
    // How many rows wait for upload, training records left out.
    std::function<Result<int64_t>(const Kind& self, Store& db)> countWaiting{};
    // Reads a plain download and stores it as the Replace policy does while it is read, in one transaction:
    // the records never stand in memory all at once (the answer holds no list). Set for the kinds whose
    // download is the plain envelope.
    std::function<Result<Downloaded>(std::string_view text, const rec::DecodeContext& ctx, Store& db)> readReplacing{};
    // The same, the text read in pieces as it is taken from where the download was kept.
    std::function<Result<Downloaded>(const rec::TextPieces& pieces, const rec::DecodeContext& ctx, Store& db)> streamReplacing{};

    // A download stored by merging on the record key, `when` telling which copy is newer.
    template <class R, class T>
    Kind& mergedByKey(T R::*when) {
        ingest = IngestPolicy::MergeByKey;
        mergeWhen = R::schema().columnOf(when);
        return *this;
    }
    // A download stored by the data service's merge of that name.
    Kind& mergedBy(std::string mergeName) {
        ingest = IngestPolicy::Custom;
        merge = std::move(mergeName);
        return *this;
    }
    Kind& uploaded(Upload u) {
        upload = std::move(u);
        return *this;
    }

    // Reads a download and stores it by the kind's policy (as it is read, where the policy allows): what was
    // read and stored, or the failure (nothing of the download is then stored).
    Result<Downloaded> readAndStore(Store& db, std::string_view text, const rec::DecodeContext& ctx, const Merges& merges) const {
        if (ingest == IngestPolicy::Replace && readReplacing) return readReplacing(text, ctx, db);
        if (!read) return fail(name + " is not downloaded", Error::Code::Invalid);
        Result<Downloaded> d = read(text, ctx);
        if (!d) return d;
        if (d->hadData)
            if (Status st = store(db, *d, merges); !st) return st.error();
        return d;
    }
    // Stores a download read by `read`.
    Status store(Store& db, Downloaded& d, const Merges& merges) const {
        if (!storeDownload) return fail(name + " is not stored", Error::Code::Invalid);
        return storeDownload(*this, db, d.list, merges);
    }
    // Stores a download's records by the kind's policy, in one transaction.
    template <class R>
    Status store(Store& db, std::vector<R> list, const Merges& merges) const {
        if (!storeDownload) return fail(name + " is not stored", Error::Code::Invalid);
        std::any held = std::move(list);
        return storeDownload(*this, db, held, merges);
    }
};

namespace detail {
template <class R>
std::string recordKeyOf() {
    const rec::Schema<R>& s = R::schema();
    for (const auto& ix : s.indexes)
        if (ix.unique && ix.replace && !ix.columns.empty())
            if (int f = s.fieldIndex(ix.columns.front()); f >= 0 && !s.fields[f].keys.empty()) return s.fields[f].keys.front();
    return s.idKey;
}
// The column of the kind's replacing unique key; empty when it has none.
template <class R>
std::string keyColumnOf() {
    const ReplacingKey& key = replacingKeyOf<R>();
    return key.index ? key.index->columns.front() : std::string{};
}
template <class D>
size_t countOf(const D& data) {
    if constexpr (rec::EnvelopeData<D>::list && rec::EnvelopeData<D>::optional) return data ? data->size() : 0;
    else if constexpr (rec::EnvelopeData<D>::list) return data.size();
    else if constexpr (rec::EnvelopeData<D>::optional) return data ? 1 : 0;
    else return 1;
}

template <class R>
const rec::Field<R>& fieldNamed(const std::string& column) {
    const auto& s = R::schema();
    const int f = s.fieldIndex(column);
    if (f < 0) throw std::logic_error(s.kind + " has no field " + column);
    return s.fields[f];
}

inline int64_t msOf(const rec::Value& v) { return rec::isNull(v) ? 0 : std::get<int64_t>(v); }
// An integer column of a stored row, a null read as the column reads it.
inline int64_t storedInteger(const RowCursor& c, size_t i) { return c.isNull(i) ? msOf(c.nullValue(i)) : c.integer(i); }

// A stored record's database id; none for one never stored.
template <class R>
std::optional<int64_t> rowIdOf(const R& r) {
    const auto& s = R::schema();
    const rec::Value v = s.fields[s.storedFields[s.idIndex]].get(r);
    if (const auto* n = std::get_if<int64_t>(&v); n && *n != rec::kIntNoValue) return *n;
    return std::nullopt;
}

// Sets the flag of every sent row that `wanted` accepts while its `match` columns still hold the values
// sent (the flag among them, as sent: waiting); one transaction. Each mark is one update that holds only
// while the stored row still matches, so a row changed in the meantime is never marked and no stored row is
// read back or written whole. Of each sent record only the columns the mark compares are read, where they stand.
template <class R, class Wanted>
Result<int64_t> markEach(Store& db, const std::vector<R>& rows, int flagColumn, const std::vector<int>& match, Wanted wanted) {
    const rec::TableInfo& t = R::schema();
    if (flagColumn < 0 || flagColumn >= static_cast<int>(t.columns.size()))
        return fail(t.name + " has no upload flag", Error::Code::Invalid);
    const rec::Value done(int64_t{1});
    const auto& s = R::schema();
    const auto& flagField = s.fields[s.storedFields[static_cast<size_t>(flagColumn)]];
    size_t next = 0;
    std::optional<detail::RecordSource<R>> source;
    return db.setEachIfStill(t, flagColumn, done, match, [&](int64_t& id, const RowSource*& row) {
        while (next < rows.size()) {
            const R& r = rows[next++];
            const std::optional<int64_t> rowId = rowIdOf(r);
            if (!rowId || flagField.get(r) == done || !wanted(r)) continue;
            source.emplace(r);
            id = *rowId;
            row = &*source;
            return true;
        }
        return false;
    });
}

// Marks uploaded every sent row whose stored row is still exactly the row sent; the number marked.
template <class R>
Result<int64_t> markUnchangedRows(Store& db, const std::vector<R>& rows, const std::string& flag) {
    const rec::TableInfo& t = R::schema();
    std::vector<int> match;
    for (int c = 0; c < static_cast<int>(t.columns.size()); ++c)
        if (c != static_cast<int>(t.idIndex)) match.push_back(c);
    return markEach(db, rows, t.columnIndex(flag), match, [](const R&) { return true; });
}

// Marks uploaded the sent rows whose transaction id the answer accepted and whose stored row still carries it.
template <class R>
Result<int64_t> markAcceptedRows(Store& db, const std::vector<R>& rows, const std::string& flag, const std::vector<std::string>& transIds) {
    const std::unordered_set<std::string_view> accepted(transIds.begin(), transIds.end());
    const rec::TableInfo& t = R::schema();
    const int flagColumn = t.columnIndex(flag);
    const int transColumn = t.columnIndex("transId");
    if (transColumn < 0) return fail(t.name + " has no transaction id", Error::Code::Invalid);
    const std::vector<int> match{transColumn, flagColumn};
    return markEach(db, rows, flagColumn, match, [&](const R& sent) {
        const std::string* text = detail::RecordSource<R>(sent).text(static_cast<size_t>(transColumn));
        return text && !text->empty() && accepted.count(*text) > 0;
    });
}

template <class R>
class TypedUploadRows : public UploadRows {
public:
    std::vector<R> rows;

    size_t size() const override { return rows.size(); }
    Json json(size_t i) const override { return rec::recordJson(rows[i]); }
    void appendJson(size_t i, std::string& out, bool& replaced) const override { rec::appendJsonText(rows[i], out, replaced); }
    std::optional<int64_t> id(size_t i) const override { return rowIdOf(rows[i]); }
    rec::Value value(size_t i, const std::string& column) const override { return fieldNamed<R>(column).get(rows[i]); }
    bool live(size_t i) const override {
        if constexpr (requires(const R& r) { r.trainingMode; }) return !rows[i].trainingMode;
        else return true;
    }
    std::unique_ptr<UploadRows> none() const override { return std::make_unique<TypedUploadRows<R>>(); }
    void moveTo(size_t i, UploadRows& into) override { static_cast<TypedUploadRows<R>&>(into).rows.push_back(std::move(rows[i])); }
    Result<int64_t> markUnchanged(Store& db, const std::string& flag) const override { return markUnchangedRows(db, rows, flag); }
    Result<int64_t> markAccepted(Store& db, const std::string& flag, const std::vector<std::string>& transIds) const override {
        return markAcceptedRows(db, rows, flag, transIds);
    }
};

// Writes downloaded records over the stored ones, as the Replace policy stores a download.
template <class R>
Status putReplacing(Store& db, std::vector<R>& list) {
    if constexpr (rec::ReceivedByKey<R>) return db.putAllReceived(list);
    else return db.putAll(list);
}

// The operations of a stored kind of record type R.
template <class R>
void storedOps(Kind& k) {
    k.storeDownload = [](const Kind& self, Store& db, std::any& held, const Merges& merges) -> Status {
        auto* list = std::any_cast<std::vector<R>>(&held);
        if (!list) return fail(self.name + ": the download holds records of another kind", Error::Code::Invalid);
        switch (self.ingest) {
            case IngestPolicy::Replace:
                if (list->empty()) return {};
                return db.write([&]() -> Status { return putReplacing(db, *list); });
            case IngestPolicy::MergeByKey: {
                const std::string keyColumn = keyColumnOf<R>();
                if (keyColumn.empty()) return fail(self.name + " has no key to merge by", Error::Code::Invalid);
                const auto& key = fieldNamed<R>(keyColumn);
                const auto& when = fieldNamed<R>(self.mergeWhen);
                const std::string flagColumn = self.upload ? self.upload->flag : std::string("isSync");
                fieldNamed<R>(flagColumn);  // a kind without its flag is a programming error, told at once
                // The stored copy is read only for what the rule compares: its upload flag and its time.
                const rec::TableInfo& t = R::schema();
                const std::vector<int> compared{t.columnIndex(flagColumn), t.columnIndex(self.mergeWhen)};
                const std::function<bool(const RowCursor*, R&)> takes = [&](const RowCursor* stored, R& in) {
                    if (!stored) return true;
                    // A record without a key is new.
                    const rec::Value k = key.get(in);
                    if (const auto* text = std::get_if<std::string>(&k); text && text->empty()) return true;
                    // A local copy that still waits for upload holds changes the back office has not seen: it
                    // stays unless the incoming copy is newer by the kind's time.
                    return !(storedInteger(*stored, 0) == 0 && msOf(when.get(in)) <= storedInteger(*stored, 1));
                };
                return db.write([&]() -> Status {
                    for (R& in : *list)
                        if (auto merged = db.mergeReceived(in, compared, takes); !merged) return merged.error();
                    return {};
                });
            }
            case IngestPolicy::Custom: {
                auto m = merges.find(self.merge);
                if (m == merges.end()) return fail(self.name + ": no merge is named " + self.merge, Error::Code::Invalid);
                return m->second(held);
            }
        }
        return {};
    };
    k.waiting = [](const Kind& self, Store& db, const Waiting& which) -> Result<std::unique_ptr<UploadRows>> {
        const rec::TableInfo& t = R::schema();
        auto out = std::make_unique<TypedUploadRows<R>>();
        // No value to look for is no row (a condition on an empty list would select every one).
        if (!which.column.empty() && which.values.empty()) return std::unique_ptr<UploadRows>(std::move(out));
        const int flag = t.columnIndex(self.upload->flag);
        // Rows looked for by a column are found through that column's index and the flag is read from each
        // row: asked together, the database walks every waiting row through the partial index instead.
        const bool byColumn = !which.column.empty();
        QuerySpec query;
        query.where = byColumn ? q::anyOf(columnNamed(t, which.column), which.values)
                               : q::eq(columnNamed(t, self.upload->flag), rec::Value(int64_t{0}));
        if (which.after)
            query.where =
                std::move(query.where) && q::range(columnNamed(t, t.idColumn), rec::Value(*which.after), false, std::nullopt, false);
        if (which.limit > 0 && !byColumn) query.limit = static_cast<int64_t>(which.limit);
        if (which.limit > 0) out->rows.reserve(std::min<size_t>(which.limit, 4096));
        const rec::Value waiting(int64_t{0});
        Status st = db.scanCursor(t, query, {}, [&](const RowCursor& c) {
            if (byColumn && (c.value(static_cast<size_t>(flag)) != waiting || (which.limit > 0 && out->rows.size() >= which.limit))) return;
            fillFromCursor(out->rows.emplace_back(), c);
        });
        if (!st) return st.error();
        return std::unique_ptr<UploadRows>(std::move(out));
    };
    k.noRows = [] { return std::unique_ptr<UploadRows>(std::make_unique<TypedUploadRows<R>>()); };
    k.countWaiting = [](const Kind& self, Store& db) -> Result<int64_t> {
        const rec::TableInfo& t = R::schema();
        Cond waiting = q::eq(columnNamed(t, self.upload->flag), rec::Value(int64_t{0}));
        if constexpr (requires(const R& r) { r.trainingMode; })
            waiting = std::move(waiting) && q::ne(columnNamed(t, "trainingMode"), rec::Value(true));
        return db.countRows(t, waiting);
    };
}
}  // namespace detail

// How many records of a download stored as it is read are held at once.
inline constexpr size_t kStoredListSize = 512;

namespace detail {
// A plain download of R read and stored as the Replace policy stores it, in one transaction, while it is
// read: a failure anywhere stores nothing of it.
template <class R, class Text>
Result<Downloaded> readReplacing(const Text& text, const rec::DecodeContext& ctx, Store& db) {
    Downloaded out;
    Status st = db.write([&]() -> Status {
        auto handed =
            rec::decodeRootInLists<R>(text, ctx, kStoredListSize, [&db](std::vector<R>& list) { return detail::putReplacing(db, list); });
        if (!handed) return handed.error();
        out.records = handed->records;
        out.lastUpdatedTime = std::move(handed->lastUpdatedTime);
        return {};
    });
    if (!st) return st.error();
    return out;
}
}  // namespace detail

// A kind downloaded from `path` into the envelope `Root` (by default the kind's download root, read as it
// streams in); `stored`: kept in its collection.
template <class R, class Root = rec::DownloadRoot<R>>
Kind downloadedKind(std::string path, bool stored = true) {
    Kind k;
    k.name = R::schema().kind;
    k.path = std::move(path);
    k.table = stored ? &R::schema() : nullptr;
    k.recordKey = detail::recordKeyOf<R>();
    k.decode = [](std::string_view text, const rec::DecodeContext& ctx) -> Result<size_t> {
        Result<Root> root = [&] {
            if constexpr (std::is_same_v<Root, rec::DownloadRoot<R>>) return rec::decodeRoot<R>(text, ctx);
            else return rec::decodeReply<Root>(text, ctx);
        }();
        if (!root) return root.error();
        return detail::countOf(root->data);
    };
    if (stored) {
        detail::storedOps<R>(k);
        k.read = [](std::string_view text, const rec::DecodeContext& ctx) -> Result<Downloaded> {
            Result<Root> root = [&] {
                if constexpr (std::is_same_v<Root, rec::DownloadRoot<R>>) return rec::decodeRoot<R>(text, ctx);
                else return rec::decodeReply<Root>(text, ctx);
            }();
            if (!root) return root.error();
            Downloaded out;
            out.lastUpdatedTime = root->lastUpdatedTime;
            using Data = std::remove_cvref_t<decltype(root->data)>;
            if constexpr (rec::EnvelopeData<Data>::optional) {
                if (!root->data) {
                    out.hadData = false;
                    out.list = std::vector<R>{};
                    return out;
                }
                out.records = root->data->size();
                out.list = std::vector<R>(std::move(*root->data));
            } else {
                out.records = root->data.size();
                out.list = std::vector<R>(std::move(root->data));
            }
            return out;
        };
        if constexpr (std::is_same_v<Root, rec::DownloadRoot<R>>) {
            k.readReplacing = [](std::string_view text, const rec::DecodeContext& ctx, Store& db) {
                return detail::readReplacing<R>(text, ctx, db);
            };
            k.streamReplacing = [](const rec::TextPieces& pieces, const rec::DecodeContext& ctx, Store& db) {
                return detail::readReplacing<R>(pieces, ctx, db);
            };
        }
    }
    return k;
}

// A kind kept on this terminal only: a collection, never downloaded.
template <class R>
Kind localKind() {
    Kind k;
    k.name = R::schema().kind;
    k.table = &R::schema();
    k.recordKey = detail::recordKeyOf<R>();
    detail::storedOps<R>(k);
    return k;
}

// Creates the collection of every stored kind of the table.
Status registerKinds(Store& db, const std::vector<Kind>& kinds);
// The kind of the table downloaded from `path`; nullptr when none is.
const Kind* kindAt(const std::vector<Kind>& kinds, std::string_view path);

}  // namespace vorn::store
