/*
 * Remembers which order lines the kitchen has ticked off, in a small SQL table of its own reached
 * through the store's SQLite handle. Each operation first makes sure the table exists, so no setup
 * call is needed. Marks may also sit in the settings from earlier: isDone still honours them, and
 * mark removes the line's old entry whichever way it is set. Rows carry the time of marking so
 * that pruneBefore can drop old ones.
 */
#include "data/KitchenDoneMarks.h"

#include <sqlite3.h>

#include "base/Pref.h"
#include "data/DataSettings.h"
#include "store/Store.h"

namespace vorn {

namespace {

// Both statements do nothing when their object exists, so they can run before every operation. The
// primary key allows one mark per line, and the index serves the pruning by time.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS kds_done_marks (line_id TEXT PRIMARY KEY NOT NULL, marked_at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS kds_done_marks_at ON kds_done_marks (marked_at);";

// One prepared statement, finalised when it goes out of scope.
class Stmt {
public:
    // When preparing fails, `st_` stays null and finalising null does nothing, so the destructor
    // needs no check. Callers must ask ok() before binding.
    Stmt(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
    ~Stmt() { sqlite3_finalize(st_); }
    // A copy would finalise the same statement twice.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = false;
};

Status ensure(store::Store& db) {
    char* err = nullptr;
    if (sqlite3_exec(db.handle(), kCreate, nullptr, nullptr, &err) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied before sqlite3_free releases it.
        std::string why = err ? err : "unknown";
        sqlite3_free(err);
        return fail("the kitchen marks table cannot be made: " + why, Error::Code::Failed);
    }
    return {};
}

// For statements that return no rows: anything but SQLITE_DONE, including a busy database, is a
// failure.
Status stepDone(sqlite3* db, Stmt& st) {
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        return fail(std::string("kitchen mark not stored: ") + sqlite3_errmsg(db), Error::Code::Failed);
    return {};
}

}  // namespace

Status KitchenDoneMarks::mark(store::Store& db, Pref& pref, const std::string& lineId, bool done, int64_t nowMs) {
    if (Status st = ensure(db); !st) return st;
    sqlite3* h = db.handle();
    if (done) {
        // Marking a line again replaces its row, so its age counts from the latest marking.
        Stmt st(h, "INSERT OR REPLACE INTO kds_done_marks (line_id, marked_at) VALUES (?, ?)");
        if (!st.ok()) return fail(std::string("kitchen mark not stored: ") + sqlite3_errmsg(h), Error::Code::Failed);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
        sqlite3_bind_text(st.get(), 1, lineId.data(), static_cast<int>(lineId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st.get(), 2, nowMs);
        if (Status s = stepDone(h, st); !s) return s;
    } else {
        // Unmarking a line that has no mark succeeds, as deleting no rows still ends in
        // SQLITE_DONE.
        Stmt st(h, "DELETE FROM kds_done_marks WHERE line_id = ?");
        if (!st.ok()) return fail(std::string("kitchen mark not removed: ") + sqlite3_errmsg(h), Error::Code::Failed);
        sqlite3_bind_text(st.get(), 1, lineId.data(), static_cast<int>(lineId.size()), SQLITE_TRANSIENT);
        if (Status s = stepDone(h, st); !s) return s;
    }
    // A mark an older version kept in the settings would otherwise tick the line again.
    if (pref.get(key::orderLineDone(lineId))) return pref.remove(key::orderLineDone(lineId).key);
    return {};
}

// Database trouble reads as "not done", since a bool cannot carry the error.
bool KitchenDoneMarks::isDone(store::Store& db, const Pref& pref, const std::string& lineId) {
    if (pref.get(key::orderLineDone(lineId))) return true;
    if (!ensure(db)) return false;
    Stmt st(db.handle(), "SELECT 1 FROM kds_done_marks WHERE line_id = ?");
    if (!st.ok()) return false;
    sqlite3_bind_text(st.get(), 1, lineId.data(), static_cast<int>(lineId.size()), SQLITE_TRANSIENT);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

// Reads the table only, without marks still in the settings; on failure the set is empty or holds
// what was read so far.
std::unordered_set<std::string> KitchenDoneMarks::all(store::Store& db) {
    std::unordered_set<std::string> out;
    if (!ensure(db)) return out;
    Stmt st(db.handle(), "SELECT line_id FROM kds_done_marks");
    if (!st.ok()) return out;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        // The text is fetched before its byte count, and copied at once because the pointer lasts
        // only until the next step.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        if (text) out.emplace(text, static_cast<size_t>(sqlite3_column_bytes(st.get(), 0)));
    }
    return out;
}

// The limit itself is kept: with `ms` 1000, a mark at 999 goes and one at 1000 stays.
Result<int64_t> KitchenDoneMarks::pruneBefore(store::Store& db, int64_t ms) {
    if (Status s = ensure(db); !s) return s.error();
    sqlite3* h = db.handle();
    Stmt st(h, "DELETE FROM kds_done_marks WHERE marked_at < ?");
    if (!st.ok()) return fail(std::string("kitchen marks not pruned: ") + sqlite3_errmsg(h), Error::Code::Failed);
    sqlite3_bind_int64(st.get(), 1, ms);
    if (Status s = stepDone(h, st); !s) return s.error();
    // Counts the rows of the connection's latest finished change, so it must be read before any
    // other write on it.
    return static_cast<int64_t>(sqlite3_changes(h));
}

}  // namespace vorn
