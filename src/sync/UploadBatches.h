#pragma once
// The aggregate up-sync's requests, read from the database one request at a time, so what a long time
// offline left waiting never sits in memory at once: each request holds at most the limit's number of
// records, and a record travels with the record it belongs to (a ticket with its lines, their modifiers
// and its payments), so no request holds a line whose ticket comes only in a later one. What belongs to no
// waiting record follows, kind by kind.
//
//   UploadBatches requests(data.upSync(), kinds, 3000);
//   for (auto b = requests.next(); b && b->size() > 0; b = requests.next()) post(b->body(kinds, replaced));
//
// Every record waiting when its kind's turn comes is taken once per run; a row changed after it was taken
// is not taken again in the same run (its completion leaves it waiting for the next one).
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Result.h"
#include "store/Kinds.h"

namespace vorn {

class UpSyncSelection;

// One aggregate request: one list per uploaded kind of the body, in the order of the kinds.
struct UploadBatch {
    std::vector<std::unique_ptr<store::UploadRows>> lists;

    size_t size() const;
    // {"data": {...}} with only the kinds that hold records, as JSON text. A row whose text is not valid
    // UTF-8 is left out (an altered copy would be taken for the record) and named in `damaged` as (kind,
    // row); `drop` then takes those rows out, so they are not marked and wait as they are.
    QByteArray body(const std::vector<const store::Kind*>& kinds, std::vector<std::pair<size_t, size_t>>& damaged) const;
    void drop(const std::vector<std::pair<size_t, size_t>>& rows);
};

class UploadBatches {
public:
    // `kinds`: uploaded kinds, each stored (with its list operations).
    UploadBatches(UpSyncSelection& select, std::vector<const store::Kind*> kinds, size_t limit);

    // The next request; an empty one once every waiting record has been taken. A failed read of the
    // database is its error.
    Result<UploadBatch> next();

private:
    // The records of one read of a kind: its rows and everything travelling with them, grouped.
    struct Page {
        std::vector<std::unique_ptr<store::UploadRows>> lists;
        std::vector<std::vector<std::pair<size_t, size_t>>> groups;  // per taken row: (kind, row) of the group
        size_t next = 0;
    };
    UploadBatch fresh() const;
    Status readPage(size_t kind);
    Status gatherFollowers(size_t parent, const std::vector<size_t>& rows);
    void group(size_t kind, size_t row, std::vector<std::pair<size_t, size_t>>& out, std::vector<std::vector<char>>& taken,
               const std::vector<std::unordered_map<std::string, std::vector<size_t>>>& byValue) const;

    UpSyncSelection& select_;
    std::vector<const store::Kind*> kinds_;
    size_t limit_;
    size_t pageRows_;
    std::vector<std::vector<size_t>> children_;  // children_[p]: the kinds that travel with kind p
    std::vector<std::optional<int64_t>> after_;  // each kind's read so far, by database id
    // The rows already taken of the kinds that travel with another: one of them may come up again in its
    // own kind's turn.
    std::vector<std::unordered_set<int64_t>> taken_;
    size_t kind_ = 0;
    Page page_;
};

}  // namespace vorn
