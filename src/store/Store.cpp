/*
 * Keeps tables described by TableInfo objects in one SQLite file: it builds and extends the
 * schema, turns condition trees into SQL with bound values, and converts rows in both directions.
 * Row writes pass through inWrite, which joins the open write transaction or runs its own;
 * SQLite's update hook gathers the touched table names meanwhile, and after the commit the watches
 * on those tables are queued. Prepared statements live in a cache keyed by SQL text, and further
 * maps reach them by the address of a table or index description, so those descriptions must stay
 * where they are while the store lives. ensureTable has to run for a table before its rows are
 * used, since searches read hidden columns that it creates. A backup is copied page by page to a
 * side file and renamed into place at the end.
 */
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "core/Log.h"
#include "record/JsonParse.h"

namespace vorn::store {

using rec::TableInfo;
using rec::Type;

// Which columns a table's search indexes fold, and how each index joins them: a column in several indexes
// is folded once per row.
struct FoldPlan {
    std::vector<int> columns;                 // each folded column once
    std::vector<std::vector<size_t>> joins;   // per search index: positions in `columns`
    std::vector<std::string> folded, joined;  // one row's texts (empty where none), kept from row to row
};

namespace {

const QString kArea = QStringLiteral("store");

// A name holding a double quote throws instead of being escaped. Inside write() that exception
// turns into a failed result and a rollback; elsewhere it travels on to the caller.
std::string quoteIdent(const std::string& name) {
    if (name.find('"') != std::string::npos) throw std::logic_error("bad identifier: " + name);
    return "\"" + name + "\"";
}

// Storage classes as bindValue writes them: a Bool is 0 or 1, a DateTime its usec number, a
// TextList its JSON text. readColumn reverses this from the column's declared type, so the two
// must change together.
const char* sqlType(Type t) {
    switch (t) {
        case Type::Int:
        case Type::Bool:
        case Type::DateTime:
            return "INTEGER";
        case Type::Double:
            return "REAL";
        case Type::Text:
        case Type::TextList:
            return "TEXT";
    }
    return "";
}

// Appends the folded text to `out`. ASCII folds to its lower case; only other texts need the Unicode tables.
void appendFolded(const char* text, int len, std::string& out) {
    // Only the part behind this position belongs to the present text; what the caller had in `out`
    // before has to survive the fallback below.
    const size_t start = out.size();
    out.append(text, static_cast<size_t>(len));
    for (size_t i = start; i < out.size(); ++i) {
        char& c = out[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // One byte outside ASCII drops the part already lowered and folds the whole text again
            // from the source. The result is the same wherever that byte stands.
            out.resize(start);
            out += QString::fromUtf8(text, len).toCaseFolded().toStdString();
            return;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

std::string foldCase(const char* text, int len) {
    std::string out;
    appendFolded(text, len, out);
    return out;
}

// The SQL function vorn_fold. It folds with the same code as the search texts bound from C++, so
// both sides of a comparison agree; a null stays null and therefore matches no text.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text is fetched before its byte count, because fetching may convert the value to UTF-8
    // and change its length.
    auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string f = foldCase(t, sqlite3_value_bytes(argv[0]));
    // SQLite takes a copy here, as `f` ends with this function.
    sqlite3_result_text(ctx, f.data(), static_cast<int>(f.size()), SQLITE_TRANSIENT);
}

// Joins the folded texts of a search index's columns; a search text never holds it.
constexpr const char* kFieldSeparatorText = "\x1f";

// Counts the bytes that do not continue a UTF-8 sequence: "né" is three bytes, of which the last
// is a continuation, so the result is 2. SQLite's substr counts characters too, which is why
// EndsWith needs this rather than size().
int codePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Two search indexes over (a, b) and (b, c) give the columns a, b, c and the joins {0, 1} and {1,
// 2}, so b is folded once and used twice. The joins stand in the order of the table's search
// indexes, and putRowResolved binds them in that order.
FoldPlan foldPlanOf(const TableInfo& t) {
    FoldPlan p;
    for (const auto& ix : t.indexes) {
        if (!ix.textSearch) continue;
        std::vector<size_t> join;
        for (const auto& name : ix.columns) {
            const int c = t.columnIndex(name);
            auto at = std::find(p.columns.begin(), p.columns.end(), c);
            // insert returns an iterator to the new element, so `at` stays valid even when the
            // vector has moved its storage.
            if (at == p.columns.end()) at = p.columns.insert(p.columns.end(), c);
            join.push_back(static_cast<size_t>(at - p.columns.begin()));
        }
        p.joins.push_back(std::move(join));
    }
    // The texts get their final number here; foldRow only clears and refills them, which keeps
    // their storage for the next row.
    p.folded.resize(p.columns.size());
    p.joined.resize(p.joins.size());
    return p;
}

// The folded texts of a row for each search index of its table, into the plan's `joined`; a column that
// holds no text adds nothing.
void foldRow(const RowSource& row, FoldPlan& p) {
    // All columns are folded before any join is built, because a join may name any of them and
    // several joins may share one.
    for (size_t j = 0; j < p.columns.size(); ++j) {
        p.folded[j].clear();
        const std::string* text = row.text(static_cast<size_t>(p.columns[j]));
        if (text) appendFolded(text->data(), static_cast<int>(text->size()), p.folded[j]);
    }
    for (size_t k = 0; k < p.joins.size(); ++k) {
        std::string& joined = p.joined[k];
        joined.clear();
        for (size_t i = 0; i < p.joins[k].size(); ++i) {
            // The separator goes in even beside an empty text, so each column keeps its place:
            // "Ab", nothing and "C" become "ab", two separators and "c". addSearchColumn must
            // build the same text in SQL.
            if (i) joined += kFieldSeparatorText;
            joined += p.folded[p.joins[k][i]];
        }
    }
}

// Resets a cached statement when it goes out of use, so no read stays open.
struct StmtUse {
    sqlite3_stmt* st;
    ~StmtUse() {
        // A null pointer turns the guard off; ensureTable uses that after it has finalized the
        // statement itself.
        if (st) {
            sqlite3_reset(st);
            // Texts may be bound by pointer only, so the bindings are dropped before the storage
            // they point to goes away.
            sqlite3_clear_bindings(st);
        }
    }
};

// Resets a cached statement whose parameters are all bound again before each run.
struct StmtReset {
    sqlite3_stmt* st;
    ~StmtReset() { sqlite3_reset(st); }
};

// Values bound to a statement keep their storage here until it has run.
struct Binds {
    // Entry i belongs to parameter i + 1. Whoever appends a "?" to the SQL must add its value at
    // the same moment, since the order of the question marks is the only link between the two.
    std::vector<Value> values;
    std::vector<Type> types;
    void add(Value v, Type t) {
        values.push_back(std::move(v));
        types.push_back(t);
    }
};

// Brings a value to the kind its column holds: 3 for a Double column becomes 3.0, true for an Int
// column becomes 1, and an integer for a DateTime column becomes a DateTime. Anything else, nulls
// and mismatched kinds included, passes unchanged and without an error.
Value coerceFor(Type t, const Value& v) {
    if (t == Type::Double)
        if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    if (t == Type::Int || t == Type::Bool)
        if (auto* b = std::get_if<bool>(&v)) return int64_t{*b ? 1 : 0};
    if (t == Type::DateTime)
        if (auto* i = std::get_if<int64_t>(&v)) return rec::DateTime{*i, false};
    return v;
}

// Returns SQLite's result code. A string is bound by pointer, so `v` must outlive the run of the
// statement or the clearing of its bindings; bindValueAt exists for values that do not last that
// long.
int bindValue(sqlite3_stmt* st, int idx, const Value& v) {
    struct V {
        sqlite3_stmt* st;
        int idx;
        int operator()(rec::Null) const { return sqlite3_bind_null(st, idx); }
        int operator()(int64_t i) const { return sqlite3_bind_int64(st, idx, i); }
        int operator()(double d) const { return sqlite3_bind_double(st, idx, d); }
        int operator()(bool b) const { return sqlite3_bind_int64(st, idx, b ? 1 : 0); }
        int operator()(const std::string& s) const {
            return sqlite3_bind_text(st, idx, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        int operator()(const rec::DateTime& d) const { return sqlite3_bind_int64(st, idx, d.usec); }
        int operator()(const rec::TextList& l) const {
            // The JSON text is local to this call, so SQLite has to copy it, unlike the plain
            // string above.
            std::string j = rec::dumpJson(Json(l));
            return sqlite3_bind_text(st, idx, j.data(), static_cast<int>(j.size()), SQLITE_TRANSIENT);
        }
    };
    return std::visit(V{st, idx}, v);
}

// A row of values as a write reads it.
class ValuesSource final : public RowSource {
public:
    // Keeps references only: the table description and the row must both outlive this object, and
    // the row must have a value at each column position that is read.
    ValuesSource(const TableInfo& t, const Row& row) : t_(t), row_(row) {}
    std::optional<int64_t> id() const override {
        // A null, a value of another kind and the number kIntNoValue all count as "no id", which
        // lets putRowResolved take over an existing id or have SQLite assign one.
        if (const auto* i = std::get_if<int64_t>(&row_[t_.idIndex]); i && *i != rec::kIntNoValue) return *i;
        return std::nullopt;
    }
    bool isNull(size_t c) const override { return rec::isNull(row_[c]); }
    int bind(sqlite3_stmt* st, int idx, size_t c) const override { return bindValue(st, idx, row_[c]); }
    // Gives a null pointer for a null and for a value that is not text; foldRow takes that as a
    // column adding nothing.
    const std::string* text(size_t c) const override { return std::get_if<std::string>(&row_[c]); }

private:
    const TableInfo& t_;
    const Row& row_;
};

// Whether a null stored in the column reads as the column's stored default (see readColumn).
bool readsAsDefault(const rec::ColumnInfo& c) { return !c.nullable && !rec::isNull(c.storedDefault); }

// Decodes by the column's declared type, not by what SQLite stored. A null in a column that is not
// nullable gives the stored default, which is how rows written before the column existed get a
// value.
Value readColumn(sqlite3_stmt* st, int i, const rec::ColumnInfo& c) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return c.nullable ? Value{} : c.storedDefault;
    switch (c.type) {
        case Type::Int:
            return int64_t{sqlite3_column_int64(st, i)};
        case Type::Double:
            return sqlite3_column_double(st, i);
        case Type::Bool:
            return sqlite3_column_int64(st, i) != 0;
        case Type::Text:
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), static_cast<size_t>(sqlite3_column_bytes(st, i)));
        case Type::DateTime:
            return rec::DateTime{sqlite3_column_int64(st, i), false};
        case Type::TextList: {
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), static_cast<size_t>(sqlite3_column_bytes(st, i)));
            // Most lists are empty (a ticket's kitchen displays): "[]" needs no parse.
            if (text == "[]") return rec::TextList{};
            Json j = rec::parseJsonText(text);
            rec::TextList l;
            // JSON that is not an array gives an empty list, and elements that are not strings are
            // left out.
            if (j.is_array())
                for (auto& e : j)
                    if (e.is_string()) l.push_back(e.get<std::string>());
            return l;
        }
    }
    return Value{};
}

// Star and question mark keep their meaning as wildcards, but an opening bracket would start a
// character set in GLOB. It is therefore written as a set holding just itself: "a[1]*" becomes
// "a[[]1]*".
std::string globPattern(const std::string& wild) {
    std::string out;
    for (char c : wild) {
        if (c == '[') out += "[[]";
        else out += c;
    }
    return out;
}

// --- search indexes: a hidden column per index holding its columns' texts folded, joined by a separator ---

constexpr char kFieldSeparator = kFieldSeparatorText[0];

// The hidden column bears the index's own name, so a search index may not share its name with a
// property of the same table.
const std::string& foldColumnOf(const rec::IndexDef& ix) { return ix.name; }

// The search index over exactly these columns.
const rec::IndexDef* searchIndexOver(const TableInfo& t, std::vector<std::string> columns) {
    // Columns are compared as a set, so neither order nor repeats in the condition matter: b, a, b
    // finds an index over (a, b). The match has to be exact, because a wider index would also
    // report texts found in columns the condition never named.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (const auto& ix : t.indexes) {
        if (!ix.textSearch) continue;
        std::vector<std::string> have = ix.columns;
        std::sort(have.begin(), have.end());
        if (have == columns) return &ix;
    }
    return nullptr;
}

// A text the folded column answers exactly: not empty (an empty text is in every value, but not in a null
// one), and without the separator, so no match can run from one column into the next.
bool searchable(const std::string& text) { return !text.empty() && text.find(kFieldSeparator) == std::string::npos; }

// The hidden column holds folded text, so the text looked for is folded once here and no row has
// to be folded during the scan.
void compileSearch(const rec::IndexDef& ix, const std::string& text, std::string& sql, Binds& b) {
    sql += "instr(" + quoteIdent(foldColumnOf(ix)) + ", ?) > 0";
    b.add(foldCase(text.data(), static_cast<int>(text.size())), Type::Text);
}

Status compile(const Cond& c, const TableInfo& t, std::string& sql, Binds& b);

// An or-group of case-free contains tests of one text over exactly the columns of a search index is one
// test of its folded column; everything else is compiled as it is.
Status compileOr(const Cond& c, const TableInfo& t, std::string& sql, Binds& b) {
    struct Group {
        std::string text;
        std::vector<const Cond*> tests;
    };
    std::vector<Group> groups;
    std::vector<const Cond*> rest;
    for (const auto& k : c.kids) {
        // This relies on each ContainsFold condition carrying a string as its first value;
        // std::get throws otherwise.
        if (k.op != Cond::Op::ContainsFold || !searchable(std::get<std::string>(k.values[0]))) {
            rest.push_back(&k);
            continue;
        }
        const auto& text = std::get<std::string>(k.values[0]);
        // Texts are grouped as they were given, before folding: "Ab" and "ab" form two groups,
        // which costs a second test but gives the same rows.
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.text == text; });
        if (g == groups.end()) groups.push_back(Group{text, {&k}});
        else g->tests.push_back(&k);
    }
    std::vector<std::pair<const rec::IndexDef*, std::string>> searches;
    for (const auto& g : groups) {
        std::vector<std::string> columns;
        for (const Cond* k : g.tests) columns.push_back(k->column);
        if (const rec::IndexDef* ix = searchIndexOver(t, columns)) searches.emplace_back(ix, g.text);
        else rest.insert(rest.end(), g.tests.begin(), g.tests.end());
    }
    sql += "(";
    bool first = true;
    // The indexed searches come before the remaining tests, so the order differs from that of the
    // kids. OR does not care, and the values are added in the order the SQL is written.
    for (const auto& [ix, text] : searches) {
        if (!first) sql += " OR ";
        first = false;
        compileSearch(*ix, text, sql, b);
    }
    for (const Cond* k : rest) {
        if (!first) sql += " OR ";
        first = false;
        if (Status st = compile(*k, t, sql, b); !st) return st;
    }
    sql += ")";
    return {};
}

// Appends one condition to `sql` and its values to `b`. On failure both may be partly filled, so
// callers discard them. The column may stay empty only for True, And, Or and Not, which do not use
// the quoted name.
Status compile(const Cond& c, const TableInfo& t, std::string& sql, Binds& b) {
    using Op = Cond::Op;
    int col = -1;
    Type type = Type::Text;
    std::string q;
    if (!c.column.empty()) {
        col = t.columnIndex(c.column);
        if (col < 0) return fail(t.name + " has no property " + c.column, Error::Code::Invalid);
        type = t.columns[col].type;
        q = quoteIdent(c.column);
    }
    switch (c.op) {
        case Op::True:
            sql += "1";
            return {};
        case Op::Eq:
            if (type == Type::Double) {
                // Doubles are equal within a small distance, because a computed value seldom hits
                // the stored bits: 1.000005 matches 1.0, while 1.1 does not.
                sql += "abs(" + q + " - ?) <= 0.00001";
            } else {
                sql += q + " = ?";
            }
            b.add(coerceFor(type, c.values[0]), type);
            return {};
        case Op::EqFold: {
            // The column is folded for each row examined, the searched text only once.
            sql += "vorn_fold(" + q + ") = ?";
            const auto& s = std::get<std::string>(c.values[0]);
            b.add(foldCase(s.data(), static_cast<int>(s.size())), Type::Text);
            return {};
        }
        case Op::Contains:
            // instr takes the text literally and minds case, so percent signs or stars in it have
            // no special meaning, as they would with LIKE or GLOB.
            sql += "instr(" + q + ", ?) > 0";
            b.add(c.values[0], Type::Text);
            return {};
        case Op::ContainsFold: {
            // A lone test can use the hidden column only when a search index covers exactly this
            // one column. An empty text or one holding the separator takes the slower path below,
            // which folds the column itself.
            if (const auto& text = std::get<std::string>(c.values[0]); searchable(text))
                if (const rec::IndexDef* ix = searchIndexOver(t, {c.column})) {
                    compileSearch(*ix, text, sql, b);
                    return {};
                }
            sql += "instr(vorn_fold(" + q + "), ?) > 0";
            const auto& s = std::get<std::string>(c.values[0]);
            b.add(foldCase(s.data(), static_cast<int>(s.size())), Type::Text);
            return {};
        }
        case Op::StartsWith:
            // instr gives the position of the first match counted from 1, so 1 means the text
            // stands at the start. An empty text is found at 1 in every value that is not null.
            sql += "instr(" + q + ", ?) = 1";
            b.add(c.values[0], Type::Text);
            return {};
        case Op::StartsWithFold: {
            sql += "instr(vorn_fold(" + q + "), ?) = 1";
            const auto& s = std::get<std::string>(c.values[0]);
            b.add(foldCase(s.data(), static_cast<int>(s.size())), Type::Text);
            return {};
        }
        case Op::EndsWith: {
            const auto& s = std::get<std::string>(c.values[0]);
            // With no characters the start below would be 0 and substr would not cut off an empty
            // tail, so the empty ending is settled here: every value that is not null has it.
            if (s.empty()) {
                sql += q + " IS NOT NULL";
                return {};
            }
            sql += "substr(" + q + ", ?) = ?";
            // A negative start counts characters from the end: for "né" it is -2, and the last two
            // characters are compared. A value shorter than the text comes back whole and cannot
            // be equal to it.
            b.add(int64_t{-codePoints(s)}, Type::Int);
            b.add(s, Type::Text);
            return {};
        }
        case Op::Matches:
            // GLOB must match the whole value and minds case.
            sql += q + " GLOB ?";
            b.add(globPattern(std::get<std::string>(c.values[0])), Type::Text);
            return {};
        case Op::AnyOf:
            // With no values this becomes "IN ()", which SQLite accepts and which matches no row.
            sql += q + " IN (";
            for (size_t i = 0; i < c.values.size(); ++i) {
                sql += i ? ",?" : "?";
                b.add(coerceFor(type, c.values[i]), type);
            }
            sql += ")";
            return {};
        case Op::Range: {
            // The values hold only the bounds that are present. With just an upper bound it is
            // values[0], with both the lower one comes first, so the position moves only when a
            // bound is used.
            size_t vi = 0;
            sql += "(";
            bool first = true;
            if (c.hasLo) {
                sql += q + (c.incLo ? " >= ?" : " > ?");
                b.add(coerceFor(type, c.values[vi++]), type);
                first = false;
            }
            if (c.hasHi) {
                if (!first) sql += " AND ";
                sql += q + (c.incHi ? " <= ?" : " < ?");
                b.add(coerceFor(type, c.values[vi++]), type);
            }
            // A range open at both ends still leaves out nulls, just as a range with a bound does.
            if (!c.hasLo && !c.hasHi) sql += q + " IS NOT NULL";
            sql += ")";
            return {};
        }
        case Op::IsNull:
            sql += q + " IS NULL";
            return {};
        case Op::NotNull:
            sql += q + " IS NOT NULL";
            return {};
        case Op::Or:
            return compileOr(c, t, sql, b);
        case Op::And: {
            sql += "(";
            for (size_t i = 0; i < c.kids.size(); ++i) {
                if (i) sql += " AND ";
                if (Status st = compile(c.kids[i], t, sql, b); !st) return st;
            }
            sql += ")";
            return {};
        }
        case Op::Not:
            // A condition on a null is false, so its negation is true: nulls stay in "not" results.
            sql += "NOT IFNULL((";
            if (Status st = compile(c.kids[0], t, sql, b); !st) return st;
            // The inner test is closed before the IFNULL fallback: for a null column `q = 5` gives
            // null, IFNULL makes it 0, and NOT makes that 1.
            sql += "), 0)";
            return {};
    }
    return fail("unknown condition", Error::Code::Invalid);
}

// Lists the columns in table order. Result column i and insert parameter i + 1 are therefore both
// t.columns[i], which getRow, scanCursor and putRowResolved rely on.
std::string columnList(const TableInfo& t) {
    std::string s;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (i) s += ", ";
        s += quoteIdent(t.columns[i].name);
    }
    return s;
}

// Must be called after the WHERE part has been compiled into the same Binds, because its
// parameters follow those in the SQL. An unknown column sets `st` and gives an empty string.
std::string orderBy(const TableInfo& t, const QuerySpec& q, Binds& b, Status& st) {
    std::string s = " ORDER BY ";
    for (const auto& k : q.sort) {
        int col = t.columnIndex(k.column);
        if (col < 0) {
            st = fail(t.name + " has no property " + k.column, Error::Code::Invalid);
            return {};
        }
        // With nullsAs, nulls take their place in the order as if they held that value; without it
        // SQLite puts them before all other values.
        if (k.nullsAs) {
            s += "IFNULL(" + quoteIdent(k.column) + ", ?)";
            b.add(coerceFor(t.columns[col].type, *k.nullsAs), t.columns[col].type);
        } else {
            s += quoteIdent(k.column);
        }
        s += k.descending ? " DESC, " : " ASC, ";
    }
    // The id settles ties, so the order is complete. Without it rows with equal keys could change
    // places between two queries, and pages read by limit and offset could repeat or miss some.
    s += quoteIdent(t.idColumn) + " ASC";
    return s;
}

Error::Code codeFor(int rc) {
    // Extended codes keep the primary code in their low byte, so the mask covers the whole family:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Error::Code::Busy;
        case SQLITE_FULL:
            return Error::Code::Full;
        case SQLITE_CONSTRAINT:
            return Error::Code::Conflict;
        default:
            return Error::Code::Failed;
    }
}

// Creates the file before SQLite opens it, so it never exists with a wider mode. Existing content
// is kept, since nothing is truncated.
bool makeOwnerOnly(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    int fd = ::open(p.constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    // The mode given to open counts only for a file it creates, and the umask can narrow it; chmod
    // also sets it for one that was already there.
    return ::chmod(p.constData(), 0600) == 0;
}

}  // namespace

namespace detail {
int bindNullAt(sqlite3_stmt* st, int idx) { return sqlite3_bind_null(st, idx); }
int bindIntegerAt(sqlite3_stmt* st, int idx, int64_t v) { return sqlite3_bind_int64(st, idx, v); }
int bindRealAt(sqlite3_stmt* st, int idx, double v) { return sqlite3_bind_double(st, idx, v); }
// Does not copy: the text must remain in place until the statement has run.
int bindTextAt(sqlite3_stmt* st, int idx, std::string_view text) {
    return sqlite3_bind_text(st, idx, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}
// Copies a string, unlike bindValue, so the value may be a temporary.
int bindValueAt(sqlite3_stmt* st, int idx, const Value& v) {
    if (const auto* text = std::get_if<std::string>(&v))
        return sqlite3_bind_text(st, idx, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    return bindValue(st, idx, v);
}
}  // namespace detail

// ---------------------------------------------------------------- WatchHandle

WatchHandle::WatchHandle(Store* s, int id) : store_(s), id_(id), storeAlive_(s->aliveFlag()) {}
// The source loses its store pointer, so its destructor removes nothing and the watch ends once,
// with the new handle.
WatchHandle::WatchHandle(WatchHandle&& o) noexcept : store_(o.store_), id_(o.id_), storeAlive_(std::move(o.storeAlive_)) {
    o.store_ = nullptr;
}
WatchHandle& WatchHandle::operator=(WatchHandle&& o) noexcept {
    // Assigning a handle to itself must not reach reset(), which would end the very watch it is to
    // keep.
    if (this != &o) {
        reset();
        store_ = o.store_;
        id_ = o.id_;
        storeAlive_ = std::move(o.storeAlive_);
        o.store_ = nullptr;
    }
    return *this;
}
WatchHandle::~WatchHandle() { reset(); }
// May be called more than once. The flag is shared with the store, whose destructor sets it to
// false, so a handle that outlives the store leaves the dangling pointer alone.
void WatchHandle::reset() {
    if (store_ && storeAlive_ && *storeAlive_) store_->removeWatch(id_);
    store_ = nullptr;
}

// ---------------------------------------------------------------- Store

Result<std::unique_ptr<Store>> Store::open(const QString& dir, const QString& fileName, Options opts) {
    // On any early return the half-built store goes out of scope, and its destructor closes
    // whatever was opened.
    if (!QDir().mkpath(dir)) return fail("cannot create folder " + dir.toStdString());
    std::unique_ptr<Store> s(new Store());
    s->path_ = QDir(dir).filePath(fileName);
    if (!makeOwnerOnly(s->path_)) return fail("cannot create " + s->path_.toStdString());
    // NOMUTEX leaves the connection without its own lock, so it may be used by only one thread at
    // a time.
    int rc = sqlite3_open_v2(QFile::encodeName(s->path_).constData(), &s->db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually provides a handle even when opening fails, so the message is read from it
        // before the store's destructor closes it.
        Error e = s->sqlError("open " + s->path_.toStdString());
        return e;
    }
    // Gives finer error codes; codeFor reduces them to their primary code again.
    sqlite3_extended_result_codes(s->db_, 1);
    sqlite3_busy_timeout(s->db_, opts.busyTimeoutMs);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=OFF"})
        if (Status st = s->exec(pragma); !st) return st.error();
    // In WAL mode FULL syncs the log at each commit. NORMAL syncs less often: a power cut may take
    // back the latest commits but does not damage the file.
    if (Status st = s->exec(opts.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"); !st) return st.error();
    // Has to be registered before the first ensureTable or query, as both may name vorn_fold in
    // their SQL. The deterministic flag tells SQLite that equal input gives equal output.
    sqlite3_create_function_v2(s->db_, "vorn_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction, nullptr, nullptr,
                               nullptr);
    // The hook keeps a plain pointer to the store. That works because the store sits on the heap
    // and only its owning pointer moves when it is returned.
    sqlite3_update_hook(s->db_, &Store::updateHook, s.get());
    // WAL mode keeps recent changes in these side files, so they get the same owner-only mode as
    // the main file.
    for (const char* suffix : {"-wal", "-shm"}) {
        QString side = s->path_ + QLatin1String(suffix);
        if (QFile::exists(side)) ::chmod(QFile::encodeName(side).constData(), 0600);
    }
    return s;
}

Store::~Store() {
    *alive_ = false;
    // Every statement kept by prepare() is in this map. The insert plans, key look-ups and checked
    // updates merely borrow their pointers, so each statement is finalized once, before the
    // connection closes.
    for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
    stmts_.clear();
    // The v2 close waits for anything still attached, such as an unfinished backup, and frees the
    // connection after that ends.
    if (db_) sqlite3_close_v2(db_);
}

// Reads the connection's latest error, so it has to be called before any other SQLite call on it.
// It also writes the log entry, so callers only pass the result on.
Error Store::sqlError(const std::string& what) const {
    int rc = db_ ? sqlite3_extended_errcode(db_) : SQLITE_ERROR;
    std::string msg = what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
    Log::error(kArea, QString::fromStdString(msg));
    return Error{codeFor(rc), msg};
}

QString Store::lastError() const { return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString(); }

Status Store::exec(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    // The text is freed unread, because sqlError takes the same message from the connection.
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) return sqlError(sql);
    return {};
}

// The statement belongs to the cache, and the same text always gives the same one. Asking for a
// text again while its statement is still stepping resets that run, so a row callback must not
// issue the very query it is called from.
Result<sqlite3_stmt*> Store::prepare(const std::string& sql) {
    auto it = stmts_.find(sql);
    if (it != stmts_.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) return sqlError("prepare " + sql);
    // Only a statement that compiled is kept, so a failed text is tried anew next time.
    stmts_.emplace(sql, st);
    return st;
}

// SQLite calls this for each row changed, in the middle of the statement, so it only notes the
// table's name; the set keeps each name once however many rows change.
void Store::updateHook(void* self, int, const char*, const char* table, long long) { static_cast<Store*>(self)->touched_.insert(table); }

// May be run at each start: what exists is kept and what is lacking is added. The order matters:
// the table first, then its missing properties, then the hidden search columns computed from them,
// and the SQL indexes last, since they may name columns added just before.
Status Store::ensureTable(const TableInfo& t) {
    for (const auto& ix : t.indexes)
        if (ix.textSearch)
            for (const auto& c : ix.columns)
                if (int ci = t.columnIndex(c); ci < 0 || t.columns[ci].type != Type::Text)
                    return fail(t.name + ": search index names no text property " + c, Error::Code::Invalid);
    std::string ddl = "CREATE TABLE IF NOT EXISTS " + quoteIdent(t.name) + " (";
    // An INTEGER PRIMARY KEY is SQLite's own rowid. An insert with a null id therefore gets a new
    // one, and sqlite3_last_insert_rowid returns it.
    ddl += quoteIdent(t.idColumn) + " INTEGER PRIMARY KEY";
    // Properties are laid out in code-unit order of their names, as the record kinds number them.
    std::vector<const rec::ColumnInfo*> sorted;
    for (const auto& c : t.columns)
        if (c.name != t.idColumn) sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
    // The searches' folded texts come first: a scan reads them without stepping over the whole row.
    for (const auto& ix : t.indexes)
        if (ix.textSearch) ddl += ", " + quoteIdent(foldColumnOf(ix)) + " TEXT";
    for (auto* c : sorted) ddl += ", " + quoteIdent(c->name) + " " + sqlType(c->type);
    ddl += ")";
    if (Status st = exec(ddl); !st) return st;

    // Older files: add what they lack; their rows read the stored defaults for the new properties.
    std::set<std::string> have;
    {
        auto st = prepare("PRAGMA table_info(" + quoteIdent(t.name) + ")");
        if (!st) return st.error();
        StmtUse use{*st};
        while (sqlite3_step(*st) == SQLITE_ROW) have.insert(reinterpret_cast<const char*>(sqlite3_column_text(*st, 1)));
        // table_info is schema dependent: drop the cached statement
        sqlite3_finalize(*st);
        // The statement is already finalized, so the guard must not touch it when the block ends.
        use.st = nullptr;
        stmts_.erase("PRAGMA table_info(" + quoteIdent(t.name) + ")");
    }
    // A table just created has all its columns, so this adds nothing. In an older one the new
    // column holds null in the existing rows.
    for (auto* c : sorted)
        if (!have.count(c->name))
            if (Status st = exec("ALTER TABLE " + quoteIdent(t.name) + " ADD COLUMN " + quoteIdent(c->name) + " " + sqlType(c->type)); !st)
                return st;
    // Comes after the properties were added, because filling the hidden column reads them.
    for (const auto& ix : t.indexes)
        if (ix.textSearch && !have.count(foldColumnOf(ix)))
            if (Status st = addSearchColumn(t, ix); !st) return st;
    // An index declared now with another uniqueness than a file's older one is made again: a key that
    // stopped being unique must not go on deleting rows through INSERT OR REPLACE.
    std::map<std::string, bool> uniqueOf;
    {
        // Each result row describes one index; column 1 is its name and column 2 its unique flag.
        const std::string sql = "PRAGMA index_list(" + quoteIdent(t.name) + ")";
        auto st = prepare(sql);
        if (!st) return st.error();
        StmtUse use{*st};
        while (sqlite3_step(*st) == SQLITE_ROW)
            uniqueOf[reinterpret_cast<const char*>(sqlite3_column_text(*st, 1))] = sqlite3_column_int(*st, 2) != 0;
        sqlite3_finalize(*st);
        use.st = nullptr;
        stmts_.erase(sql);
    }
    for (const auto& ix : t.indexes) {
        // A search index is only a hidden column, with no SQL index behind it.
        if (ix.textSearch) continue;
        // The drop has to come first, since IF NOT EXISTS below would keep the old index. Only
        // uniqueness is compared: an index of the same name is otherwise left as the file has it.
        if (auto it = uniqueOf.find(ix.name); it != uniqueOf.end() && it->second != ix.unique)
            if (Status st = exec("DROP INDEX " + quoteIdent(ix.name)); !st) return st;
        std::string sql = std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + quoteIdent(ix.name) + " ON " +
                          quoteIdent(t.name) + " (";
        for (size_t i = 0; i < ix.columns.size(); ++i) {
            if (i) sql += ", ";
            sql += quoteIdent(ix.columns[i]);
            if (ix.caseInsensitive) sql += " COLLATE NOCASE";
        }
        sql += ")";
        // The condition goes into the SQL as it stands, so it must be valid SQL with its names
        // already quoted where needed.
        if (!ix.where.empty()) sql += " WHERE " + ix.where;
        if (Status st = exec(sql); !st) return st;
    }
    // The address is kept once even when the table is ensured again; clearAll empties the tables
    // found in this list.
    if (std::find(tables_.begin(), tables_.end(), &t) == tables_.end()) tables_.push_back(&t);
    return {};
}

Status Store::addSearchColumn(const TableInfo& t, const rec::IndexDef& ix) {
    std::string folded;
    for (const auto& c : ix.columns) {
        // char(31) is the separator 0x1f. A null counts as an empty text, so the result equals
        // what foldRow builds: for (a, b) holding "Ab" and null it is "ab" followed by one
        // separator.
        if (!folded.empty()) folded += " || char(31) || ";
        folded += "vorn_fold(IFNULL(" + quoteIdent(c) + ", ''))";
    }
    const std::string table = quoteIdent(t.name), column = quoteIdent(foldColumnOf(ix));
    if (Status st = exec("ALTER TABLE " + table + " ADD COLUMN " + column + " TEXT"); !st) return st;
    // Rows stored before the index existed get their folded texts now, as a put would have made them.
    return exec("UPDATE " + table + " SET " + column + " = " + folded);
}

// Runs the body in one transaction: success commits and then fires the watches, failure rolls
// everything back and fires none. It refuses to nest; code that may already be inside a write goes
// through inWrite.
Status Store::write(const std::function<Status()>& body) {
    if (txnDepth_ > 0) {
        Log::error(kArea, QStringLiteral("nested transaction refused"));
        return fail("nested transaction refused", Error::Code::Refused);
    }
    // IMMEDIATE takes the write lock at the start, so a busy database shows here, before the body
    // has done any work.
    if (Status st = exec("BEGIN IMMEDIATE"); !st) return st;
    txnDepth_ = 1;
    writeTxn_ = true;
    touched_.clear();
    Status result;
    // A standard exception from the body, such as the one quoteIdent throws, becomes a failed
    // result and leads to the rollback below.
    try {
        result = body();
    } catch (const std::exception& e) {
        result = fail(std::string("write failed: ") + e.what());
    }
    if (result) {
        // A commit that fails turns the result into a failure, so the transaction is rolled back
        // and no watch reports changes that were not kept.
        if (Status st = exec("COMMIT"); !st) result = st;
    }
    if (!result) {
        exec("ROLLBACK");
        touched_.clear();
    }
    // The transaction state is cleared before the watches are fired, because a slot connected
    // directly to committed() may start a write of its own.
    txnDepth_ = 0;
    writeTxn_ = false;
    if (result) fireWatches();
    return result;
}

// Gives the body one consistent view of the data over several queries. Unlike write(), it passes
// exceptions on to the caller after the rollback.
Status Store::read(const std::function<void()>& body) {
    if (txnDepth_ > 0) return fail("nested transaction refused", Error::Code::Refused);
    if (Status st = exec("BEGIN DEFERRED"); !st) return st;
    txnDepth_ = 1;
    try {
        body();
    } catch (...) {
        exec("ROLLBACK");
        txnDepth_ = 0;
        throw;
    }
    Status st = exec("COMMIT");
    // Autocommit being off means the transaction is still open after the failed commit; it has to
    // end here or the next BEGIN would fail.
    if (!st && sqlite3_get_autocommit(db_) == 0) exec("ROLLBACK");
    txnDepth_ = 0;
    return st;
}

// Inside an open write the body simply joins in, and its failure undoes nothing by itself: the
// outer body must return the failure for the rollback to happen. With no transaction open the body
// gets one, and inside a read it is refused.
Status Store::inWrite(const std::function<Status()>& body) {
    if (writeTxn_) return body();
    if (txnDepth_ > 0) return fail("write inside a read transaction refused", Error::Code::Refused);
    return write(body);
}

void Store::fireWatches() {
    if (touched_.empty()) return;
    std::set<std::string> tables;
    // The names are taken out before anything is told of them, so a write started from committed()
    // begins with an empty set and does not report these tables again.
    tables.swap(touched_);
    QStringList names;
    for (const auto& t : tables) names << QString::fromStdString(t);
    // The callbacks are only queued, so none of them can change the map during this loop. Code
    // connected directly to committed() runs before them.
    for (const auto& [id, w] : watches_)
        if (tables.count(w.first)) triggerWatchLater(id);
    Q_EMIT committed(names);
}

int Store::addWatch(const std::string& table, std::function<void()> fn) {
    // Numbers only go up, so a queued call for a removed watch cannot reach a newer one by its
    // number.
    int id = nextWatch_++;
    watches_[id] = {table, std::move(fn)};
    return id;
}

void Store::removeWatch(int id) { watches_.erase(id); }

// Looks the watch up by number when the event loop gets to it, so one removed in the meantime is
// skipped. Each commit queues its own call, so a callback may run several times for a burst of
// writes.
void Store::triggerWatchLater(int id) {
    QMetaObject::invokeMethod(
        this,
        [this, id]() {
            auto it = watches_.find(id);
            if (it == watches_.end()) return;
            auto fn = it->second.second;  // the callback may end its own watch
            fn();
        },
        Qt::QueuedConnection);
}

Status Store::putRow(const TableInfo& t, Row& row, bool fresh) {
    int64_t storedAs = 0;
    Status st = putRowResolved(t, ValuesSource(t, row), fresh, nullptr, storedAs);
    // The row learns its id only after a successful write; on failure it is as the caller gave it.
    if (st) row[t.idIndex] = Value{storedAs};
    return st;
}

// Finds the lowest-numbered record whose first index column equals column `key` of the row, and
// hands the columns in `cols` and the id to onHolder. Finding none is a success too, so the caller
// learns of it only by onHolder not being called. A null key equals nothing and finds none.
Status Store::lookUpKey(const TableInfo& t, const rec::IndexDef& ix, const RowSource& row, size_t key, const std::vector<int>& cols,
                        const std::function<void(const RowCursor&, int64_t id)>& onHolder) {
    for (int c : cols)
        if (c < 0 || c >= static_cast<int>(t.columns.size()))
            return fail(t.name + ": a key look-up names no column of the table", Error::Code::Invalid);
    // Prepared once per index and column set, like putRow's own look-up: a merged download passes here for every record.
    sqlite3_stmt*& cached = keyLookups_[{&ix, cols}];
    // The entry stays null when preparing fails, so the next call tries again.
    if (!cached) {
        std::string sql = "SELECT ";
        for (int c : cols) sql += quoteIdent(t.columns[static_cast<size_t>(c)].name) + ", ";
        sql += quoteIdent(t.idColumn) + " FROM " + quoteIdent(t.name) + " WHERE " + quoteIdent(ix.columns.front()) + " = ?" +
               (ix.caseInsensitive ? " COLLATE NOCASE" : "") + " ORDER BY " + quoteIdent(t.idColumn) + " LIMIT 1";
        auto prepared = prepare(sql);
        if (!prepared) return prepared.error();
        cached = *prepared;
    }
    StmtUse use{cached};
    row.bind(cached, 1, key);
    const int rc = sqlite3_step(cached);
    if (rc == SQLITE_ROW) {
        // The id was selected after the asked columns, so with three of them it is result column
        // 3. The cursor is valid only during the call, as the guard resets the statement
        // afterwards.
        onHolder(RowCursor(cached, t, cols), sqlite3_column_int64(cached, static_cast<int>(cols.size())));
        return {};
    }
    if (rc != SQLITE_DONE) return sqlError("key look-up in " + t.name);
    return {};
}

// First looks for records that already hold one of the row's keys, then inserts or replaces the
// row. `resolved` names an index left out of the look-ups, and `storedAs` is set only when the row
// was written.
Status Store::putRowResolved(const TableInfo& t, const RowSource& row, bool fresh, const rec::IndexDef* resolved, int64_t& storedAs) {
    return inWrite([&]() -> Status {
        std::optional<int64_t> id = row.id();
        for (const auto& ix : t.indexes) {
            if (&ix == resolved) continue;
            // An index that is not unique matters only when it may identify a record for a row
            // without an id.
            if (!ix.unique && !(ix.keyWithoutId && !id)) continue;
            // A unique key with a null part holds nothing.
            std::vector<int> cols;
            bool nullKey = false;
            for (const auto& c : ix.columns) {
                int ci = t.columnIndex(c);
                cols.push_back(ci);
                if (ci < 0 || row.isNull(static_cast<size_t>(ci))) nullKey = true;
            }
            if (nullKey) continue;
            // Prepared once per index and id presence, like the insert: bulk downloads pass here for every row.
            sqlite3_stmt*& cached = uniqueStmt_[{&ix, id.has_value()}];
            if (!cached) {
                std::string sql = "SELECT " + quoteIdent(t.idColumn) + " FROM " + quoteIdent(t.name) + " WHERE ";
                for (size_t i = 0; i < cols.size(); ++i) {
                    if (i) sql += " AND ";
                    sql += quoteIdent(ix.columns[i]) + " = ?" + (ix.caseInsensitive ? " COLLATE NOCASE" : "");
                }
                if (id) sql += " AND " + quoteIdent(t.idColumn) + " != ?";
                sql += " ORDER BY " + quoteIdent(t.idColumn) + " LIMIT 1";
                auto prepared = prepare(sql);
                if (!prepared) return prepared.error();
                cached = *prepared;
            }
            StmtUse use{cached};
            int bi = 1;
            for (int ci : cols) row.bind(cached, bi++, static_cast<size_t>(ci));
            if (id) sqlite3_bind_int64(cached, bi++, *id);
            int rc = sqlite3_step(cached);
            if (rc == SQLITE_ROW) {
                int64_t other = sqlite3_column_int64(cached, 0);
                // A holder is a conflict unless the index allows replacing and the row need not be
                // new. If the row has its own id and may replace, nothing is done here: the INSERT
                // OR REPLACE below removes the other holder of a unique key.
                if (!ix.replace || fresh)
                    return fail(t.name + ": unique key of " + ix.name + " already held by record " + std::to_string(other),
                                Error::Code::Conflict);
                // A record without id takes the place, and the id, of the record holding its key.
                if (!id) id = other;
            } else if (rc != SQLITE_DONE) {
                return sqlError("unique lookup in " + t.name);
            }
        }
        // Prepared once per collection, with its search indexes' columns: bulk downloads write tens of
        // thousands of rows through it, and looking the statement up by its text would hash that text each time.
        InsertPlan& plan = insertPlans_[&t];
        if (!plan.st) {
            std::string sql = "INSERT OR REPLACE INTO " + quoteIdent(t.name) + " (" + columnList(t);
            // The parameters are the table's columns in order, then one for each search index.
            // With 5 columns and 2 search indexes the folded texts are parameters 6 and 7, which
            // the binding below counts on.
            size_t n = t.columns.size();
            for (const auto& ix : t.indexes)
                if (ix.textSearch) {
                    sql += ", " + quoteIdent(foldColumnOf(ix));
                    ++n;
                }
            sql += ") VALUES (";
            for (size_t i = 0; i < n; ++i) sql += i ? ",?" : "?";
            sql += ")";
            auto prepared = prepare(sql);
            if (!prepared) return prepared.error();
            plan.st = *prepared;
            plan.fold = std::make_shared<FoldPlan>(foldPlanOf(t));
        }
        sqlite3_stmt* st = plan.st;
        // Every parameter is bound again for each row, so the statement is only reset after it.
        StmtReset use{st};
        const size_t columns = t.columns.size();
        for (size_t i = 0; i < columns; ++i) {
            const int idx = static_cast<int>(i + 1);
            if (i != t.idIndex) row.bind(st, idx, i);
            else if (id) sqlite3_bind_int64(st, idx, *id);
            else sqlite3_bind_null(st, idx);
        }
        FoldPlan& fold = *plan.fold;
        // The texts stay in the plan until the next row is folded, so they can be bound by pointer
        // and still be there when the statement runs.
        foldRow(row, fold);
        for (size_t i = 0; i < fold.joined.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(columns + i + 1), fold.joined[i].data(), static_cast<int>(fold.joined[i].size()),
                              SQLITE_STATIC);
        // Replacing may delete other rows that hold one of the unique keys. SQLite does not report
        // those deletions to the update hook, but the insert itself marks the same table as
        // touched.
        if (sqlite3_step(st) != SQLITE_DONE) return sqlError("write " + t.name);
        storedAs = id ? *id : int64_t{sqlite3_last_insert_rowid(db_)};
        return {};
    });
}

// For set a and match b the SQL is: UPDATE t SET a = ? WHERE id = ? AND b IS ?. IS is used because
// it lets null match null. A column read through its default takes two parameters, the default and
// then the value, and setEachIfStill must bind in this same order.
Result<sqlite3_stmt*> Store::checkedSet(const TableInfo& t, int set, const std::vector<int>& match) {
    const int columns = static_cast<int>(t.columns.size());
    if (set < 0 || set >= columns) return fail(t.name + ": a checked update names no column of the table", Error::Code::Invalid);
    for (int c : match)
        if (c < 0 || c >= columns) return fail(t.name + ": a checked update names no column of the table", Error::Code::Invalid);
    // Prepared once per table and column set: the up-sync marks every row it sent through it.
    sqlite3_stmt*& cached = checkedSets_[{&t, set, match}];
    if (!cached) {
        std::string sql =
            "UPDATE " + quoteIdent(t.name) + " SET " + quoteIdent(t.columns[set].name) + " = ? WHERE " + quoteIdent(t.idColumn) + " = ?";
        // A not-null column that holds null (a row stored before the column was added) reads as its
        // stored default, and matches as it reads.
        for (int c : match)
            sql += " AND " +
                   (readsAsDefault(t.columns[c]) ? "COALESCE(" + quoteIdent(t.columns[c].name) + ", ?)" : quoteIdent(t.columns[c].name)) +
                   " IS ?";
        auto prepared = prepare(sql);
        if (!prepared) return prepared.error();
        cached = *prepared;
    }
    return cached;
}

// Pulls one id and row after another from `next` until it gives false, and sets the column only
// where the stored row still has the row's values in the match columns. All updates share one
// transaction. Each row must stay in place until `next` is called again.
Result<int64_t> Store::setEachIfStill(const TableInfo& t, int set, const Value& v, const std::vector<int>& match,
                                      const std::function<bool(int64_t& id, const RowSource*& row)>& next) {
    int64_t changed = 0;
    Status done = inWrite([&]() -> Status {
        Result<sqlite3_stmt*> st = checkedSet(t, set, match);
        if (!st) return st.error();
        sqlite3_stmt* stmt = *st;
        // Bound by pointer in every round, so it is converted once and kept outside the loop.
        const Value to = coerceFor(t.columns[set].type, v);
        int64_t id = 0;
        const RowSource* row = nullptr;
        while (next(id, row)) {
            // Lives for one round, so each row starts with a statement that is reset and has no
            // old bindings.
            StmtUse use{stmt};
            bindValue(stmt, 1, to);
            sqlite3_bind_int64(stmt, 2, id);
            int i = 3;
            for (int c : match) {
                // The default fills the first parameter of COALESCE, so a stored null is compared
                // as the value it reads as.
                if (readsAsDefault(t.columns[c])) bindValue(stmt, i++, t.columns[c].storedDefault);
                row->bind(stmt, i++, static_cast<size_t>(c));
            }
            if (sqlite3_step(stmt) != SQLITE_DONE) return sqlError("update " + t.name);
            // Adds 1 for a row that still matched and 0 for one that was changed or is gone; the
            // latter is not an error.
            changed += sqlite3_changes(db_);
        }
        return {};
    });
    if (!done) return done.error();
    return changed;
}

// A missing row and a failed query both give nullopt, so the result alone does not tell them
// apart.
std::optional<Row> Store::getRow(const TableInfo& t, int64_t id) {
    auto st = prepare("SELECT " + columnList(t) + " FROM " + quoteIdent(t.name) + " WHERE " + quoteIdent(t.idColumn) + " = ?");
    if (!st) return std::nullopt;
    StmtUse use{*st};
    sqlite3_bind_int64(*st, 1, id);
    if (sqlite3_step(*st) != SQLITE_ROW) return std::nullopt;
    Row row;
    row.reserve(t.columns.size());
    for (size_t i = 0; i < t.columns.size(); ++i) row.push_back(readColumn(*st, static_cast<int>(i), t.columns[i]));
    return row;
}

// Removing an id that does not exist succeeds as well.
Status Store::removeRow(const TableInfo& t, int64_t id) {
    return inWrite([&]() -> Status {
        auto st = prepare("DELETE FROM " + quoteIdent(t.name) + " WHERE " + quoteIdent(t.idColumn) + " = ?");
        if (!st) return st.error();
        StmtUse use{*st};
        sqlite3_bind_int64(*st, 1, id);
        if (sqlite3_step(*st) != SQLITE_DONE) return sqlError("delete from " + t.name);
        return {};
    });
}

Result<int64_t> Store::removeRows(const TableInfo& t, const Cond& c) {
    int64_t n = 0;
    Status st = inWrite([&]() -> Status {
        std::string sql = "DELETE FROM " + quoteIdent(t.name) + " WHERE ";
        Binds b;
        if (Status cs = compile(c, t, sql, b); !cs) return cs;
        auto stmt = prepare(sql);
        if (!stmt) return stmt.error();
        // Declared after the Binds, so it is destroyed first and clears the bindings while the
        // texts they point to still exist.
        StmtUse use{*stmt};
        for (size_t i = 0; i < b.values.size(); ++i) bindValue(*stmt, static_cast<int>(i + 1), b.values[i]);
        if (sqlite3_step(*stmt) != SQLITE_DONE) return sqlError("delete from " + t.name);
        // Read directly after the statement, before the commit or any other statement can change
        // the count.
        n = sqlite3_changes64(db_);
        return {};
    });
    if (!st) return st.error();
    return n;
}

Status Store::clearTable(const TableInfo& t) {
    return inWrite([&]() -> Status {
        if (Status st = exec("DELETE FROM " + quoteIdent(t.name)); !st) return st;
        touched_.insert(t.name);  // the truncate shortcut bypasses the update hook
        return {};
    });
}

Status Store::clearAll() {
    // Each clearTable joins this transaction, so either all the tables are emptied or none is.
    return inWrite([&]() -> Status {
        for (const auto* t : tables_)
            if (Status st = clearTable(*t); !st) return st;
        return {};
    });
}

Result<std::vector<Row>> Store::findRows(const TableInfo& t, const QuerySpec& q) { return findColumns(t, q, {}); }

// The statement's own value of the column: read on this connection's thread only, before the statement moves on.
Cell RowCursor::cell(size_t i) const {
    sqlite3_value* v = sqlite3_column_value(st_, static_cast<int>(i));
    return Cell(v, sqlite3_value_type(v) == SQLITE_NULL);
}
// The plain readers give what is stored: a null comes back as 0, 0.0 or an empty view. A caller
// who needs the column's default checks isNull first and asks RowCursor for nullValue, or uses
// value.
int64_t Cell::integer() const { return sqlite3_value_int64(v_); }
double Cell::real() const { return sqlite3_value_double(v_); }
std::string_view Cell::text() const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v_));
    // The view points into SQLite's memory and lasts only until the cursor moves on. The bytes are
    // counted after the text was fetched, as the fetch may convert it.
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v_))) : std::string_view{};
}
bool RowCursor::isNull(size_t i) const { return cell(i).isNull(); }
Value RowCursor::nullValue(size_t i) const {
    // cols_ maps a position in the result to the column in the table: reading columns 4 and 2
    // makes result position 0 stand for table column 4.
    const rec::ColumnInfo& c = t_.columns[static_cast<size_t>(cols_[i])];
    return c.nullable ? Value{} : c.storedDefault;
}
int64_t RowCursor::integer(size_t i) const { return cell(i).integer(); }
double RowCursor::real(size_t i) const { return cell(i).real(); }
std::string_view RowCursor::text(size_t i) const { return cell(i).text(); }
Value RowCursor::value(size_t i) const { return readColumn(st_, static_cast<int>(i), t_.columns[static_cast<size_t>(cols_[i])]); }

Status Store::scanColumns(const TableInfo& t, const QuerySpec& q, const std::vector<std::string>& names,
                          const std::function<void(Row&)>& onRow) {
    // One row's storage for every row: the caller moves the values out.
    Row row;
    return scanCursor(t, q, names, [&](const RowCursor& c) {
        row.resize(c.cols_.size());  // a caller may have taken the whole row
        for (size_t i = 0; i < row.size(); ++i) row[i] = c.value(i);
        onRow(row);
    });
}

// Builds the SELECT, then calls onRow for each row while the statement is open. The same cursor
// object serves every row, so a callback must copy what it wants to keep.
Status Store::scanCursor(const TableInfo& t, const QuerySpec& q, const std::vector<std::string>& names,
                         const std::function<void(const RowCursor&)>& onRow) {
    // No names: every column, in column order.
    std::vector<int> cols;
    std::string list;
    if (names.empty()) {
        for (size_t i = 0; i < t.columns.size(); ++i) cols.push_back(static_cast<int>(i));
        list = columnList(t);
    } else {
        for (const auto& n : names) {
            const int c = t.columnIndex(n);
            if (c < 0) return fail(t.name + " has no property " + n, Error::Code::Invalid);
            list += (cols.empty() ? "" : ", ") + quoteIdent(n);
            cols.push_back(c);
        }
    }
    std::string sql = "SELECT " + list + " FROM " + quoteIdent(t.name) + " WHERE ";
    Binds b;
    // The WHERE part is compiled before the ORDER BY, so the values in `b` stand in the order of
    // the question marks.
    if (Status st = compile(q.where, t, sql, b); !st) {
        Log::error(kArea, QString::fromStdString(st.error().message));
        return st.error();
    }
    Status ost;
    sql += orderBy(t, q, b, ost);
    if (!ost) {
        Log::error(kArea, QString::fromStdString(ost.error().message));
        return ost.error();
    }
    int distinctCol = -1;
    if (!q.distinctBy.empty()) {
        const int c = t.columnIndex(q.distinctBy);
        if (c < 0) return fail(t.name + " has no property " + q.distinctBy, Error::Code::Invalid);
        auto at = std::find(cols.begin(), cols.end(), c);
        // Values are compared as read from the result, so the distinct column has to be among
        // those selected.
        if (at == cols.end()) return fail(t.name + ": the distinct property " + q.distinctBy + " is not read", Error::Code::Invalid);
        distinctCol = static_cast<int>(at - cols.begin());
    } else if (q.limit >= 0 || q.offset > 0) {
        // SQLite takes an OFFSET only behind a LIMIT, and -1 stands for no limit: an offset of 20
        // alone gives "LIMIT -1 OFFSET 20". With distinctBy neither is put in the SQL, as both
        // then count distinct values, not rows.
        sql += " LIMIT " + std::to_string(q.limit >= 0 ? q.limit : -1) + " OFFSET " + std::to_string(q.offset);
    }
    auto stmt = prepare(sql);
    if (!stmt) return stmt.error();
    StmtUse use{*stmt};
    for (size_t i = 0; i < b.values.size(); ++i) bindValue(*stmt, static_cast<int>(i + 1), b.values[i]);
    std::vector<Value> seen;
    int64_t skipped = 0;
    int64_t given = 0;
    int rc;
    const RowCursor cursor(*stmt, t, cols);
    while ((rc = sqlite3_step(*stmt)) == SQLITE_ROW) {
        if (distinctCol >= 0) {
            // One result per distinct value, the first in sort order.
            Value v = cursor.value(static_cast<size_t>(distinctCol));
            // The values seen are searched one after another, so the work grows with the number of
            // rows times the number of distinct values.
            if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
            seen.push_back(std::move(v));
            // For the values A, A, B, C with offset 1 and limit 1, the first A is skipped, the
            // second is a repeat, B is given and C ends the loop.
            if (skipped < q.offset) {
                ++skipped;
                continue;
            }
            if (q.limit >= 0 && given >= q.limit) break;
        }
        ++given;
        onRow(cursor);
    }
    // Stopping at the limit leaves rc at SQLITE_ROW, which is a normal end and not an error.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return sqlError("query " + t.name);
    return {};
}

Result<std::vector<Row>> Store::findColumns(const TableInfo& t, const QuerySpec& q, const std::vector<std::string>& names) {
    std::vector<Row> out;
    // Moving the row out is allowed, since scanColumns resizes and refills it before the next
    // call.
    Status st = scanColumns(t, q, names, [&out](Row& row) { out.push_back(std::move(row)); });
    if (!st) return st.error();
    return out;
}

Result<int64_t> Store::countRows(const TableInfo& t, const Cond& c) {
    std::string sql = "SELECT count(*) FROM " + quoteIdent(t.name) + " WHERE ";
    Binds b;
    if (Status st = compile(c, t, sql, b); !st) {
        Log::error(kArea, QString::fromStdString(st.error().message));
        return st.error();
    }
    auto stmt = prepare(sql);
    if (!stmt) return stmt.error();
    StmtUse use{*stmt};
    for (size_t i = 0; i < b.values.size(); ++i) bindValue(*stmt, static_cast<int>(i + 1), b.values[i]);
    // count(*) gives one row even when nothing matches, so any other result means an error.
    if (sqlite3_step(*stmt) != SQLITE_ROW) return sqlError("count " + t.name);
    return int64_t{sqlite3_column_int64(*stmt, 0)};
}

Result<std::vector<Value>> Store::property(const TableInfo& t, const QuerySpec& q, const Column& column) {
    // A distinct-by on another column needs that column too.
    std::vector<std::string> names{column.name()};
    if (!q.distinctBy.empty() && q.distinctBy != column.name()) names.push_back(q.distinctBy);
    auto rows = findColumns(t, q, names);
    if (!rows) return rows.error();
    std::vector<Value> out;
    out.reserve(rows->size());
    for (auto& r : *rows) out.push_back(std::move(r[0]));
    return out;
}

namespace {
// The copy in progress and every side file SQLite may leave beside it when a run is cut short.
void removePartFiles(const QString& part) {
    // The empty suffix stands for the copy itself. Files that do not exist are passed over, as the
    // result of the removal is not looked at.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(part + QLatin1String(suffix));
}
}  // namespace

Status Store::backupTo(const QString& targetPath) {
    Result<std::unique_ptr<Backup>> b = beginBackup(targetPath);
    if (!b) return b.error();
    // -1 copies all pages in one call. A database that is busy or locked gives false here and is
    // not tried again; the backup's destructor then removes the partial copy.
    Result<bool> done = (*b)->step(-1);
    if (!done) return done.error();
    if (!*done) return fail("backup: the copy did not complete");
    return {};
}

Result<std::unique_ptr<Store::Backup>> Store::beginBackup(const QString& targetPath) {
    std::unique_ptr<Backup> b(new Backup);
    b->target_ = targetPath;
    // The copy grows beside the target and in the same folder, so an earlier backup stays complete
    // until the final rename, which needs no move across file systems.
    b->part_ = targetPath + QStringLiteral(".part");
    // Must happen before the new file is made: a journal or WAL left by an earlier run would
    // otherwise be taken as belonging to it.
    removePartFiles(b->part_);
    if (!makeOwnerOnly(b->part_)) return fail("cannot create " + b->part_.toStdString());
    if (sqlite3_open_v2(QFile::encodeName(b->part_).constData(), &b->dst_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::string msg = b->dst_ ? sqlite3_errmsg(b->dst_) : "open failed";
        return fail("backup: " + msg);
    }
    b->b_ = sqlite3_backup_init(b->dst_, "main", db_, "main");
    // Starting a backup reports its error on the destination connection. Returning here destroys
    // `b`, which closes that connection and removes the files.
    if (!b->b_) return fail("backup: " + std::string(sqlite3_errmsg(b->dst_)));
    return b;
}

// Gives true when the finished copy is in place and false when another call is needed. After an
// error the copy cannot be resumed: further calls only report the failure.
Result<bool> Store::Backup::step(int pages) {
    if (done_) return true;
    if (!b_) return fail("backup: the copy has already failed");
    const int rc = sqlite3_backup_step(b_, pages);
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return false;  // more to copy, or try again next step
    // Finishing leaves the backup's error on the destination connection, so the message is read
    // after this call and before the connection is closed.
    sqlite3_backup_finish(b_);
    b_ = nullptr;
    std::string msg = sqlite3_errmsg(dst_);
    sqlite3_close_v2(dst_);
    dst_ = nullptr;
    if (rc != SQLITE_DONE) {
        removePartFiles(part_);
        Log::error(kArea, QStringLiteral("backup failed: %1").arg(QString::fromStdString(msg)));
        return fail("backup failed: " + msg, codeFor(rc));
    }
    // Runs only after the destination is closed, so SQLite has no open file under the old name.
    // rename puts the copy in the target's place in one step, replacing an earlier file.
    if (::rename(QFile::encodeName(part_).constData(), QFile::encodeName(target_).constData()) != 0) {
        removePartFiles(part_);
        return fail("backup: cannot move into place");
    }
    // The copy itself has moved away by now; this clears side files that may remain under the old
    // name.
    removePartFiles(part_);
    done_ = true;
    return true;
}

// SQLite updates both counts only during a step, so they describe the state after the last one.
// Once the copy has ended, with success or not, both give 0.
int Store::Backup::pagesLeft() const { return b_ ? sqlite3_backup_remaining(b_) : 0; }
int Store::Backup::pagesTotal() const { return b_ ? sqlite3_backup_pagecount(b_) : 0; }

Store::Backup::~Backup() {
    // The backup has to be finished before its destination is closed. A copy that did not reach
    // its target is then deleted, so abandoning a backup leaves an earlier target untouched.
    if (b_) sqlite3_backup_finish(b_);
    if (dst_) sqlite3_close_v2(dst_);
    if (!done_ && !part_.isEmpty()) removePartFiles(part_);
}

}  // namespace vorn::store
