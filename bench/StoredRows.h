// The bare loops' side of the ingest benchmarks: the rows of a table exactly as the program stored them (its
// search columns included), read back, and written again by one prepared INSERT in one transaction, so a bare
// loop writes the same data into the same table and indexes as the program did.
#pragma once
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "record/Value.h"

namespace vorn::bench {

// A bare loop that failed would time less work than the program did: the run stops instead.
[[noreturn]] inline void fatal(sqlite3* db, const std::string& what) {
    std::fprintf(stderr, "bare loop: cannot %s: %s\n", what.c_str(), sqlite3_errmsg(db));
    std::exit(1);
}

// A bare loop's statement, prepared once and kept for the run.
inline sqlite3_stmt* prepareBare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) fatal(db, std::string("prepare ") + sql);
    return st;
}

struct StoredRows {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::vector<rec::Value>> rows;
};

inline StoredRows readStoredRows(sqlite3* db, const std::string& table) {
    StoredRows out;
    out.table = table;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &st, nullptr) != SQLITE_OK) fatal(db, "read " + table);
    for (int c = 0; c < sqlite3_column_count(st); ++c) out.columns.emplace_back(sqlite3_column_name(st, c));
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<rec::Value> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(int64_t{sqlite3_column_int64(st, c)});
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT:
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                 static_cast<size_t>(sqlite3_column_bytes(st, c))));
                    break;
                default:
                    row.emplace_back(rec::Value{});
            }
        }
        out.rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (out.rows.empty()) fatal(db, table + " holds no rows to write again");
    return out;
}

// Prepares, binds and steps in one transaction: the bare loop's timed part.
inline void bareInsert(sqlite3* db, const StoredRows& stored) {
    std::string sql = "INSERT OR REPLACE INTO \"" + stored.table + "\" (";
    for (size_t i = 0; i < stored.columns.size(); ++i) sql += (i ? ",\"" : "\"") + stored.columns[i] + "\"";
    sql += ") VALUES (";
    for (size_t i = 0; i < stored.columns.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fatal(db, "prepare the insert into " + stored.table);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fatal(db, "begin writing " + stored.table);
    for (const auto& row : stored.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            const auto& v = row[c];
            const int idx = static_cast<int>(c + 1);
            if (auto* i = std::get_if<int64_t>(&v)) sqlite3_bind_int64(st, idx, *i);
            else if (auto* d = std::get_if<double>(&v)) sqlite3_bind_double(st, idx, *d);
            else if (auto* s = std::get_if<std::string>(&v))
                sqlite3_bind_text(st, idx, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
            else sqlite3_bind_null(st, idx);
        }
        if (sqlite3_step(st) != SQLITE_DONE) fatal(db, "write " + stored.table);
        sqlite3_reset(st);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fatal(db, "commit " + stored.table);
    sqlite3_finalize(st);
}

}  // namespace vorn::bench
