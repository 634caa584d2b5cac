#pragma once
#include <QObject>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/Result.h"
#include "record/Codec.h"
#include "record/MemberSlots.h"
#include "store/Cond.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_backup;

namespace vorn::store {

using Row = std::vector<Value>;  // one value per column of a TableInfo, in column order

template <class R>
class Query;
class Store;
struct FoldPlan;

// One column of the row a cursor stands on, fetched from the statement once and then read as asked: each of
// the statement's column calls passes the connection's entry and exit checks, a value's readers do not, so a
// reader that tests for null and then reads the column pays for one call instead of two.
class Cell {
public:
    // Asked of every column of every row read, so it is answered here rather than by a call.
    bool isNull() const { return null_; }
    int64_t integer() const;
    double real() const;
    std::string_view text() const;

private:
    friend class RowCursor;
    Cell(sqlite3_value* v, bool null) : v_(v), null_(null) {}
    sqlite3_value* v_;
    bool null_;
};

// The row a running query stands on, read column by column (`i` counts the columns asked for): bulk readers
// set a record's members from it without a value per column in between.
class RowCursor {
public:
    Cell cell(size_t i) const;  // valid until the cursor moves on
    bool isNull(size_t i) const;
    // What a null reads as: null where the column allows it, else its stored default.
    Value nullValue(size_t i) const;
    int64_t integer(size_t i) const;
    double real(size_t i) const;
    std::string_view text(size_t i) const;
    Value value(size_t i) const;  // as any other reader gets it

private:
    friend class Store;
    RowCursor(sqlite3_stmt* st, const rec::TableInfo& t, const std::vector<int>& cols) : st_(st), t_(t), cols_(cols) {}
    sqlite3_stmt* st_;
    const rec::TableInfo& t_;
    const std::vector<int>& cols_;
};

// A row about to be written, read column by column where it stands (a record's members, or a row of
// values), so a write binds each column without a value per column in between.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The id the row carries; none for a new record (a null, or an integer holding the no-value mark).
    virtual std::optional<int64_t> id() const = 0;
    virtual bool isNull(size_t column) const = 0;
    // Binds the column to parameter `idx`. A text is bound where it stands: the row outlives the statement's run.
    virtual int bind(sqlite3_stmt* st, int idx, size_t column) const = 0;
    virtual const std::string* text(size_t column) const = 0;  // the column's text; nullptr when it holds none
};

// Keeps a watch registered; the watch ends with its handle.
class WatchHandle {
public:
    WatchHandle() = default;
    WatchHandle(Store* s, int id);
    WatchHandle(WatchHandle&& o) noexcept;
    WatchHandle& operator=(WatchHandle&& o) noexcept;
    ~WatchHandle();
    void reset();
    bool active() const { return store_ != nullptr; }

private:
    Store* store_ = nullptr;
    int id_ = 0;
    std::shared_ptr<bool> storeAlive_;
};

struct QuerySpec {
    Cond where;
    std::vector<SortKey> sort;
    std::string distinctBy;  // a column, set by Query::distinctBy
    int64_t limit = -1;
    int64_t offset = 0;
};

// The embedded database: one SQLite connection on the UI thread, one table per record kind.
class Store : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool fullSync = true;  // synchronous=FULL: a committed sale survives a power cut
        int busyTimeoutMs = 2000;
    };

    // Opens or creates `fileName` in `dir`, owner-only, in WAL mode.
    static Result<std::unique_ptr<Store>> open(const QString& dir, const QString& fileName, Options opts);
    static Result<std::unique_ptr<Store>> open(const QString& dir, const QString& fileName = QStringLiteral("vorn.db")) {
        return open(dir, fileName, Options{});
    }
    ~Store() override;

    QString path() const { return path_; }

    // Creates the collection's table, adds properties that older files lack, creates its indexes.
    Status ensureTable(const rec::TableInfo& t);
    template <class R>
    Status registerCollection() {
        return ensureTable(R::schema());
    }

    // --- transactions: one data-service operation is one transaction; nesting is refused ---
    Status write(const std::function<Status()>& body);
    Status read(const std::function<void()>& body);
    bool inTransaction() const { return txnDepth_ > 0; }

    // --- records ---
    // A record of this database, by its id (none: a new one, whose id is written back). Not for kinds
    // received by key: those say which of the two they store.
    template <class R>
    requires(!rec::ReceivedByKey<R>) Status put(R& r) { return putLocal(r); }
    // All in one transaction; when it fails nothing is stored and every record keeps the id it came with.
    template <class R>
    requires(!rec::ReceivedByKey<R>) Status putAll(std::vector<R>& rs) { return putAllLocal(rs); }
    // A record made on or read from this terminal: its id is one of ours.
    template <class R>
    Status putLocal(R& r);
    template <class R>
    Status putAllLocal(std::vector<R>& rs);
    // A record made here just now: a unique key that is already held fails the write (Conflict) instead of
    // replacing the record that holds it.
    template <class R>
    Status putNew(R& r);
    // A record from a download, another terminal or a reply: the id it carries (the sender's) is dropped,
    // and the record takes the id of the stored record with the same unique key, or a new one, so it can
    // never overwrite an unrelated local record.
    template <class R>
    Status putReceived(R& r);
    template <class R>
    Status putAllReceived(std::vector<R>& rs);
    // A received record written over the stored record that holds its replacing key, the key looked up once
    // for the merge rule and the write: `takes(stored, in)` gets the stored record's `compared` columns
    // (nullptr when no record holds the key, or `in` has none), may change `in`, and says whether `in` is
    // written; written, it takes the id of the record it replaces, as putReceived writes it. Whether it was.
    template <class R>
    Result<bool> mergeReceived(R& in, const std::vector<int>& compared, const std::function<bool(const RowCursor*, R&)>& takes);
    template <class R>
    std::optional<R> get(int64_t id);
    template <class R>
    Status remove(int64_t id) {
        return removeRow(R::schema(), id);
    }
    template <class R>
    Result<int64_t> removeWhere(const Cond& c) {
        return removeRows(R::schema(), c);
    }
    template <class R>
    Status clear() {
        return clearTable(R::schema());
    }
    Status clearAll();  // every registered collection, in one transaction
    template <class R>
    Query<R> query();

    // --- row level (type-independent) ---
    // Writes the id back into row[idIndex]; `fresh`: a held unique key fails instead of being replaced.
    Status putRow(const rec::TableInfo& t, Row& row, bool fresh = false);
    std::optional<Row> getRow(const rec::TableInfo& t, int64_t id);
    Status removeRow(const rec::TableInfo& t, int64_t id);
    Result<int64_t> removeRows(const rec::TableInfo& t, const Cond& c);
    Status clearTable(const rec::TableInfo& t);
    Result<std::vector<Row>> findRows(const rec::TableInfo& t, const QuerySpec& q);
    Result<int64_t> countRows(const rec::TableInfo& t, const Cond& c);
    Result<std::vector<Value>> property(const rec::TableInfo& t, const QuerySpec& q, const Column& column);
    // Only the named columns of the matching rows, in that order: a merge that compares a stamp or two reads
    // no more than those.
    Result<std::vector<Row>> findColumns(const rec::TableInfo& t, const QuerySpec& q, const std::vector<std::string>& columns);
    // The same, each row handed to `onRow` as it is read (its values may be moved out); no names: every
    // column. Bulk readers build their records from it without holding every row twice.
    Status scanColumns(const rec::TableInfo& t, const QuerySpec& q, const std::vector<std::string>& columns,
                       const std::function<void(Row&)>& onRow);
    // The same, each row handed over where it stands, to be read column by column.
    Status scanCursor(const rec::TableInfo& t, const QuerySpec& q, const std::vector<std::string>& columns,
                      const std::function<void(const RowCursor&)>& onRow);
    // Sets column `set` of each row `next` gives (its id and its columns, read where they stand; false when
    // there are no more) to `v` only while each column of `match` still holds that row's value there (a null
    // matching only a null), so a mark never overwrites a change made since the row was read. One transaction,
    // joining the open write; how many rows were changed.
    Result<int64_t> setEachIfStill(const rec::TableInfo& t, int set, const Value& v, const std::vector<int>& match,
                                   const std::function<bool(int64_t& id, const RowSource*& row)>& next);

    // Runs `fn` (queued) after every commit that touched `table`.
    int addWatch(const std::string& table, std::function<void()> fn);
    void removeWatch(int id);
    void triggerWatchLater(int id);  // queued; skipped when the watch has ended by then
    template <class R>
    WatchHandle watch(Query<R> query, std::function<void(std::vector<R>)> onChange, bool fireImmediately = false);
    template <class R>
    WatchHandle watchCollection(std::function<void()> onChange) {
        return WatchHandle(this, addWatch(R::schema().name, std::move(onChange)));
    }

    // A consistent copy of the database through the SQLite backup API, into an owner-only file.
    Status backupTo(const QString& targetPath);

    // The same copy in steps, so the event loop runs between them: each step copies some pages of the
    // database into a private part file beside the target, which takes the target's name only once the
    // copy is complete (a copy cut short leaves no file that looks whole). Writes made on this connection
    // between steps are carried into the copy as it goes.
    class Backup {
    public:
        ~Backup();
        Backup(const Backup&) = delete;
        Backup& operator=(const Backup&) = delete;
        // Copies up to `pages` more pages; true once the copy is complete and in place.
        Result<bool> step(int pages);
        int pagesLeft() const;
        int pagesTotal() const;
        const QString& target() const { return target_; }

    private:
        friend class Store;
        Backup() = default;
        QString target_, part_;
        sqlite3* dst_ = nullptr;
        sqlite3_backup* b_ = nullptr;
        bool done_ = false;
    };
    Result<std::unique_ptr<Backup>> beginBackup(const QString& targetPath);

    // Last error text of the connection (for logs).
    QString lastError() const;
    sqlite3* handle() const { return db_; }
    std::shared_ptr<bool> aliveFlag() const { return alive_; }

Q_SIGNALS:
    void committed(QStringList tables);

private:
    Store() = default;
    Status exec(const std::string& sql);
    Result<sqlite3_stmt*> prepare(const std::string& sql);
    Status addSearchColumn(const rec::TableInfo& t, const rec::IndexDef& ix);
    Error sqlError(const std::string& what) const;
    Status inWrite(const std::function<Status()>& body);  // joins the open write or opens one
    // putRow, `resolved` (a unique index) already looked up by the caller: the row's id holds what it found.
    // `storedAs`: the id the row was written under.
    Status putRowResolved(const rec::TableInfo& t, const RowSource& row, bool fresh, const rec::IndexDef* resolved, int64_t& storedAs);
    // A record's row written by putRowResolved; its id member then holds the id it was written under.
    template <class R>
    Status putRecord(R& r, bool fresh, const rec::IndexDef* resolved);
    // The record holding the row's column `key` in the single-column unique index `ix`: `onHolder` gets its
    // `cols` and its id; not called when none holds it.
    Status lookUpKey(const rec::TableInfo& t, const rec::IndexDef& ix, const RowSource& row, size_t key, const std::vector<int>& cols,
                     const std::function<void(const RowCursor&, int64_t id)>& onHolder);
    // The checked update of setEachIfStill, prepared once per table and column set.
    Result<sqlite3_stmt*> checkedSet(const rec::TableInfo& t, int set, const std::vector<int>& match);
    void fireWatches();
    static void updateHook(void* self, int op, const char* dbName, const char* table, long long rowid);

    sqlite3* db_ = nullptr;
    QString path_;
    std::unordered_map<std::string, sqlite3_stmt*> stmts_;
    // The hot statements of putRow, held directly (stmts_ owns them): each collection's insert with the column
    // positions of its search indexes, and each unique index's lookup with and without an id.
    struct InsertPlan {
        sqlite3_stmt* st = nullptr;
        std::shared_ptr<FoldPlan> fold;  // the search columns' texts of each row
    };
    std::unordered_map<const rec::TableInfo*, InsertPlan> insertPlans_;
    std::map<std::pair<const rec::IndexDef*, bool>, sqlite3_stmt*> uniqueStmt_;
    std::map<std::pair<const rec::IndexDef*, std::vector<int>>, sqlite3_stmt*> keyLookups_;
    std::map<std::tuple<const rec::TableInfo*, int, std::vector<int>>, sqlite3_stmt*> checkedSets_;
    int txnDepth_ = 0;
    bool writeTxn_ = false;
    std::set<std::string> touched_;
    std::map<int, std::pair<std::string, std::function<void()>>> watches_;
    int nextWatch_ = 1;
    std::vector<const rec::TableInfo*> tables_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// --- record <-> row ---
template <class R>
Row toRow(const R& r) {
    const auto& s = R::schema();
    Row row;
    row.reserve(s.storedFields.size());
    for (int i : s.storedFields) row.push_back(s.fields[i].get(r));
    return row;
}

// Sets a fresh record's stored fields from a row in column order.
template <class R>
void fillFromRow(R& r, Row&& row) {
    const auto& s = R::schema();
    for (size_t c = 0; c < s.storedFields.size(); ++c) s.fields[s.storedFields[c]].set(r, std::move(row[c]));
}
namespace detail {
template <class M>
void readNull(M& m, const RowCursor& c, size_t i) {
    if constexpr (rec::MemberTraits<M>::nullable) m.reset();
    else rec::fromValue(m, c.nullValue(i));
}
template <class M>
void readMember(M& m, const RowCursor& c, size_t i) {
    const Cell cell = c.cell(i);
    if (cell.isNull()) return readNull(m, c, i);
    using Inner = rec::PlainT<M>;
    if constexpr (std::is_same_v<Inner, int64_t>) m = cell.integer();
    else if constexpr (std::is_same_v<Inner, double>) m = cell.real();
    else if constexpr (std::is_same_v<Inner, bool>) m = cell.integer() != 0;
    else if constexpr (std::is_same_v<M, std::string>) m.assign(cell.text());
    else if constexpr (std::is_same_v<Inner, std::string>) m.emplace(cell.text());
    else if constexpr (std::is_same_v<Inner, rec::DateTime>) m = rec::DateTime{cell.integer(), false};
    else rec::fromValue(m, c.value(i));
}

// The statement's binders, for the header's record writers (the library's own header stays in the store's
// source). A text is bound where it stands; a value's text is copied.
int bindNullAt(sqlite3_stmt* st, int idx);
int bindIntegerAt(sqlite3_stmt* st, int idx, int64_t v);
int bindRealAt(sqlite3_stmt* st, int idx, double v);
int bindTextAt(sqlite3_stmt* st, int idx, std::string_view text);
int bindValueAt(sqlite3_stmt* st, int idx, const Value& v);

template <class M>
int bindMember(const M& m, sqlite3_stmt* st, int idx) {
    if constexpr (rec::MemberTraits<M>::nullable) {
        if (!m) return bindNullAt(st, idx);
        return bindMember(*m, st, idx);
    } else if constexpr (std::is_same_v<M, int64_t>) {
        return bindIntegerAt(st, idx, m);
    } else if constexpr (std::is_same_v<M, double>) {
        return bindRealAt(st, idx, m);
    } else if constexpr (std::is_same_v<M, bool>) {
        return bindIntegerAt(st, idx, m ? 1 : 0);
    } else if constexpr (std::is_same_v<M, std::string>) {
        return bindTextAt(st, idx, m);
    } else if constexpr (std::is_same_v<M, rec::DateTime>) {
        return bindIntegerAt(st, idx, m.usec);
    } else {
        return bindValueAt(st, idx, Value{m});
    }
}
template <class M>
bool memberIsNull(const M& m) {
    if constexpr (rec::MemberTraits<M>::nullable) return !m.has_value();
    else return false;
}
template <class M>
const std::string* memberText(const M& m) {
    if constexpr (std::is_same_v<M, std::string>) return &m;
    else if constexpr (std::is_same_v<M, std::optional<std::string>>) return m ? &*m : nullptr;
    else return nullptr;
}

// A record's row as a write reads it, column by column from its members.
template <class R>
class RecordSource final : public RowSource {
public:
    explicit RecordSource(const R& r) : r_(r), slots_(rec::memberSlots<R>()), stored_(R::schema().storedFields) {}
    std::optional<int64_t> id() const override {
        const auto& s = R::schema();
        const Value v = s.fields[s.storedFields[s.idIndex]].get(r_);
        if (const auto* n = std::get_if<int64_t>(&v); n && *n != rec::kIntNoValue) return *n;
        return std::nullopt;
    }
    bool isNull(size_t c) const override {
        return slot(c).visit(rec::overloaded{[this](const rec::Field<R>& f) { return rec::isNull(f.get(r_)); },
                                             [this](auto m) { return memberIsNull(r_.*m); }});
    }
    int bind(sqlite3_stmt* st, int idx, size_t c) const override {
        return slot(c).visit(rec::overloaded{[&](const rec::Field<R>& f) { return bindValueAt(st, idx, f.get(r_)); },
                                             [&](auto m) { return bindMember(r_.*m, st, idx); }});
    }
    const std::string* text(size_t c) const override {
        return slot(c).visit(rec::overloaded{[](const rec::Field<R>&) -> const std::string* { return nullptr; },
                                             [this](auto m) { return memberText(r_.*m); }});
    }

private:
    const rec::MemberSlot<R>& slot(size_t column) const { return slots_[static_cast<size_t>(stored_[column])]; }
    const R& r_;
    const std::vector<rec::MemberSlot<R>>& slots_;
    const std::vector<int>& stored_;
};
}  // namespace detail

// Sets a fresh record's stored fields from the cursor's row, read with every column in column order.
template <class R>
void fillFromCursor(R& r, const RowCursor& c) {
    const auto& slots = rec::memberSlots<R>();
    const auto& stored = R::schema().storedFields;
    for (size_t i = 0; i < stored.size(); ++i)
        slots[static_cast<size_t>(stored[i])].visit(
            rec::overloaded{[&](const rec::Field<R>& f) { f.set(r, c.value(i)); }, [&](auto m) { detail::readMember(r.*m, c, i); }});
}

template <class R>
R fromRow(Row&& row) {
    R r{};
    fillFromRow(r, std::move(row));
    return r;
}

template <class R>
Status Store::putRecord(R& r, bool fresh, const rec::IndexDef* resolved) {
    const auto& s = R::schema();
    int64_t storedAs = 0;
    Status st = putRowResolved(s, detail::RecordSource<R>(r), fresh, resolved, storedAs);
    if (st) s.setId(r, storedAs);
    return st;
}

template <class R>
Status Store::putLocal(R& r) {
    return putRecord(r, false, nullptr);
}

template <class R>
Status Store::putNew(R& r) {
    const auto& s = R::schema();
    s.fields[s.storedFields[s.idIndex]].set(r, Value{});
    return putRecord(r, true, nullptr);
}

template <class R>
Status Store::putAllLocal(std::vector<R>& rs) {
    const auto& s = R::schema();
    const auto& idField = s.fields[s.storedFields[s.idIndex]];
    std::vector<Value> before;
    before.reserve(rs.size());
    for (const auto& r : rs) before.push_back(idField.get(r));
    Status st = inWrite([&]() -> Status {
        for (auto& r : rs)
            if (Status one = putLocal(r); !one) return one;
        return {};
    });
    // Rolled back: ids written meanwhile name nothing, and a retry with them could overwrite rows made since.
    if (!st)
        for (size_t i = 0; i < rs.size(); ++i) idField.set(rs[i], Value(before[i]));
    return st;
}

template <class R>
Status Store::putReceived(R& r) {
    const auto& s = R::schema();
    if (s.idKind == rec::IdKind::Local) s.fields[s.storedFields[s.idIndex]].set(r, Value{});
    return putLocal(r);
}

template <class R>
Status Store::putAllReceived(std::vector<R>& rs) {
    const auto& s = R::schema();
    if (s.idKind == rec::IdKind::Local)
        for (auto& r : rs) s.fields[s.storedFields[s.idIndex]].set(r, Value{});
    return putAllLocal(rs);
}

namespace detail {
// A kind's replacing single-column unique key and its column; none: the index is nullptr.
struct ReplacingKey {
    const rec::IndexDef* index = nullptr;
    int column = -1;
};
template <class R>
const ReplacingKey& replacingKeyOf() {
    static const ReplacingKey key = [] {
        const auto& s = R::schema();
        for (const auto& ix : s.indexes)
            if (ix.unique && ix.replace && ix.columns.size() == 1) return ReplacingKey{&ix, s.columnIndex(ix.columns.front())};
        return ReplacingKey{};
    }();
    return key;
}
}  // namespace detail

template <class R>
Result<bool> Store::mergeReceived(R& in, const std::vector<int>& compared, const std::function<bool(const RowCursor*, R&)>& takes) {
    const auto& s = R::schema();
    const detail::ReplacingKey& key = detail::replacingKeyOf<R>();
    if (!key.index) return fail(s.kind + " has no key to merge by", Error::Code::Invalid);
    const auto& idField = s.fields[s.storedFields[s.idIndex]];
    const size_t keyColumn = static_cast<size_t>(key.column);
    const detail::RecordSource<R> source(in);
    // A null key holds nothing: the write looks up the other keys only.
    const bool noKey = source.isNull(keyColumn);
    bool held = false, take = true;
    int64_t holder = 0;
    if (!noKey) {
        Status looked = lookUpKey(s, *key.index, source, keyColumn, compared, [&](const RowCursor& stored, int64_t id) {
            held = true;
            holder = id;
            take = takes(&stored, in);
        });
        if (!looked) return looked.error();
    }
    if (!held) take = takes(nullptr, in);
    if (!take) return false;
    if (s.idKind == rec::IdKind::Local) idField.set(in, held ? Value{holder} : Value{});
    Status st = putRecord(in, false, noKey ? nullptr : key.index);
    if (!st) return st.error();
    return true;
}

template <class R>
std::optional<R> Store::get(int64_t id) {
    auto row = getRow(R::schema(), id);
    if (!row) return std::nullopt;
    return fromRow<R>(std::move(*row));
}

// A query under construction: conditions, sorts (id breaks ties), distinct-by, limit; then run it.
template <class R>
class Query {
public:
    Query(Store* s) : store_(s) {}
    Query& where(Cond c) {
        spec_.where = spec_.where.op == Cond::Op::True ? std::move(c) : (std::move(spec_.where) && std::move(c));
        return *this;
    }
    template <class M>
    Query& sortBy(M R::*m, std::optional<Value> nullsAs = std::nullopt) {
        return sortBy(sortKey(m, false, std::move(nullsAs)));
    }
    template <class M>
    Query& sortByDesc(M R::*m, std::optional<Value> nullsAs = std::nullopt) {
        return sortBy(sortKey(m, true, std::move(nullsAs)));
    }
    Query& sortBy(SortKey k) {
        spec_.sort.push_back(std::move(k));
        return *this;
    }
    template <class M>
    Query& distinctBy(M R::*m) {
        spec_.distinctBy = columnOf(m).name();
        return *this;
    }
    Query& limit(int64_t n) {
        spec_.limit = n;
        return *this;
    }
    Query& offset(int64_t n) {
        spec_.offset = n;
        return *this;
    }
    // How many records the caller expects (counted just before): the list is made at that size instead of
    // growing, which moves every record made so far each time it grows.
    Query& expecting(size_t n) {
        expected_ = n;
        return *this;
    }

    // The matching records, or the database's error: for callers that must not read a failure as
    // "nothing there" (the up-sync selections, a ticket about to be settled).
    Result<std::vector<R>> tryFindAll() const {
        std::vector<R> out;
        if (spec_.limit > 0) out.reserve(static_cast<size_t>(std::min<int64_t>(spec_.limit, 4096)));
        else if (expected_ > 0) out.reserve(expected_);
        // Each record is made in its place in the list: a record moved in would be built twice.
        Status st = store_->scanCursor(R::schema(), spec_, {}, [&out](const RowCursor& c) { fillFromCursor(out.emplace_back(), c); });
        if (!st) return st.error();
        return out;
    }
    // Each matching record handed to `onRecord` as it is read (its members may be moved out) and let go
    // after it: a reader that keeps a few members of many records never holds the list of them all, which
    // grows into fresh memory at every doubling.
    Status tryEach(const std::function<void(R&)>& onRecord) const {
        return store_->scanCursor(R::schema(), spec_, {}, [&onRecord](const RowCursor& c) {
            R r{};
            fillFromCursor(r, c);
            onRecord(r);
        });
    }
    Result<std::optional<R>> tryFindFirst() const {
        Query copy = *this;
        copy.spec_.limit = 1;
        auto all = copy.tryFindAll();
        if (!all) return all.error();
        if (all->empty()) return std::optional<R>{};
        return std::optional<R>(std::move(all->front()));
    }
    Result<int64_t> tryCount() const {
        if (!spec_.distinctBy.empty() || spec_.limit >= 0) {
            auto all = tryFindAll();
            if (!all) return all.error();
            return static_cast<int64_t>(all->size());
        }
        return store_->countRows(R::schema(), spec_.where);
    }
    // The same for callers that can only go on: a database error has been logged by the store and reads as
    // no records.
    std::vector<R> findAll() const {
        auto all = tryFindAll();
        return all ? std::move(*all) : std::vector<R>{};
    }
    std::optional<R> findFirst() const {
        auto first = tryFindFirst();
        return first ? std::move(*first) : std::nullopt;
    }
    int64_t count() const {
        auto n = tryCount();
        return n ? *n : 0;
    }
    // The member's values of the matching records, typed; a null of a nullable member is left out.
    template <class M>
    std::vector<rec::PlainT<M>> property(M R::*m) const {
        std::vector<rec::PlainT<M>> out;
        auto values = store_->property(R::schema(), spec_, columnOf(m));
        if (!values) return out;
        for (auto& v : *values)
            if (!rec::isNull(v)) out.push_back(std::get<rec::PlainT<M>>(std::move(v)));
        return out;
    }
    Result<int64_t> deleteAll() const { return store_->removeRows(R::schema(), spec_.where); }
    const QuerySpec& spec() const { return spec_; }

private:
    Store* store_;
    QuerySpec spec_;
    size_t expected_ = 0;
};

template <class R>
Query<R> Store::query() {
    return Query<R>(this);
}

template <class R>
WatchHandle Store::watch(Query<R> query, std::function<void(std::vector<R>)> onChange, bool fireImmediately) {
    auto rerun = [query, onChange]() { onChange(query.findAll()); };
    int id = addWatch(R::schema().name, rerun);
    if (fireImmediately) triggerWatchLater(id);
    return WatchHandle(this, id);
}

}  // namespace vorn::store
