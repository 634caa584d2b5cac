/*
 * Turns the rows waiting for upload into a run of size-limited JSON requests. next() works through
 * the kinds in turn: readPage reads some rows of one kind, gatherFollowers adds the rows that
 * travel with them, and group ties them into groups that next() moves whole into a batch. Position
 * k means the same kind in kinds_, in a batch's lists and in a page's lists, so body() must be
 * given the kinds in that order. after_ and taken_ remember across calls what has gone, so one
 * object serves one run.
 */
#include "sync/UploadBatches.h"

#include <algorithm>
#include <set>

#include "data/UpSyncSelection.h"

namespace vorn {

namespace {
// The values one read of the followers looks for. Every read holds this many (the last repeated), so the
// database prepares the statement once.
constexpr size_t kValuesPerRead = 200;
}  // namespace

size_t UploadBatch::size() const {
    size_t n = 0;
    for (const auto& l : lists) n += l->size();
    return n;
}

// `damaged` is only added to, never cleared. If no row can be written, the text is {"data":{}}.
QByteArray UploadBatch::body(const std::vector<const store::Kind*>& kinds, std::vector<std::pair<size_t, size_t>>& damaged) const {
    std::string out;
    out.reserve(64 + size() * 700);
    out += "{\"data\":{";
    bool first = true;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const store::UploadRows& list = *lists[k];
        if (list.size() == 0) continue;
        const size_t kindStart = out.size();
        if (!first) out += ',';
        bool named = false;
        rec::appendJsonString(kinds[k]->upload->member, out, named);
        out += ":[";
        bool any = false;
        for (size_t i = 0; i < list.size(); ++i) {
            // Taken before the comma, so cutting back to it removes the comma with the row. With
            // rows 0 to 2 and row 1 damaged, the array holds rows 0 and 2, and (k, 1) is reported.
            const size_t rowStart = out.size();
            if (any) out += ',';
            bool replaced = false;
            list.appendJson(i, out, replaced);
            if (replaced) {
                out.resize(rowStart);
                damaged.emplace_back(k, i);
                continue;
            }
            any = true;
        }
        // A kind whose rows were all left out loses its comma, name and bracket too; `first` stays
        // as it was, so the next kind gets the right separator.
        if (!any) {
            out.resize(kindStart);
            continue;
        }
        out += ']';
        first = false;
    }
    out += "}}";
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

// Rebuilds only the lists that lose a row and keeps the order of the rest. A repeated pair does no
// harm and one out of range is ignored. Positions shift afterwards, so the same pairs must not be
// used again.
void UploadBatch::drop(const std::vector<std::pair<size_t, size_t>>& rows) {
    for (size_t k = 0; k < lists.size(); ++k) {
        std::vector<char> gone(lists[k]->size(), 0);
        bool anyGone = false;
        for (const auto& [kind, row] : rows)
            if (kind == k && row < gone.size()) gone[row] = anyGone = true;
        if (!anyGone) continue;
        std::unique_ptr<store::UploadRows> kept = lists[k]->none();
        for (size_t i = 0; i < gone.size(); ++i)
            if (!gone[i]) lists[k]->moveTo(i, *kept);
        lists[k] = std::move(kept);
    }
}

// A kind must stand after the one it travels with: its own turn takes all its remaining rows, with
// or without a parent, so an earlier place would send them first. pageRows_ and the vectors' sizes
// rely on limit_ and kinds_ being declared, and so set, before them. A limit of 3000 reads 375
// rows at a time, one below 16 a single row.
UploadBatches::UploadBatches(UpSyncSelection& select, std::vector<const store::Kind*> kinds, size_t limit)
    : select_(select),
      kinds_(std::move(kinds)),
      limit_(std::max<size_t>(limit, 1)),
      // A kind's read takes a part of a request's worth, so the rows travelling with it (a ticket's lines,
      // their modifiers) still fit in about one request.
      pageRows_(std::max<size_t>(limit_ / 8, 1)),
      children_(kinds_.size()),
      after_(kinds_.size()),
      taken_(kinds_.size()) {
    for (size_t c = 0; c < kinds_.size(); ++c) {
        const std::string& parent = kinds_[c]->upload->travelsWith;
        if (parent.empty()) continue;
        // A parent name matching no other kind here leaves c to its own turn. p != c keeps a kind
        // from being its own child, which would send gatherFollowers back into the same kind.
        for (size_t p = 0; p < kinds_.size(); ++p)
            if (p != c && kinds_[p]->name == parent) children_[p].push_back(c);
    }
}

UploadBatch UploadBatches::fresh() const {
    UploadBatch b;
    for (const store::Kind* k : kinds_) b.lists.push_back(k->noRows());
    return b;
}

Result<UploadBatch> UploadBatches::next() {
    UploadBatch b = fresh();
    while (kind_ < kinds_.size()) {
        // Also true at the start, with the empty page. A page is replaced only once its last group
        // has gone, so taken_ is complete when readPage filters by it.
        if (page_.next >= page_.groups.size()) {
            if (Status st = readPage(kind_); !st) return st.error();
            if (page_.groups.empty()) {
                ++kind_;
                continue;
            }
        }
        while (page_.next < page_.groups.size()) {
            const auto& g = page_.groups[page_.next];
            // Groups are not split. With a limit of 3000, 2990 rows collected and a group of 15,
            // the batch goes out now and page_.next still points at that group for the next call.
            // A group larger than the limit goes into an empty batch, since returning an empty one
            // would mean the end of the run.
            if (b.size() > 0 && b.size() + g.size() > limit_) return b;
            for (const auto& [k, row] : g) {
                // The id is read before moveTo takes the row. Kinds without a parent need no
                // entry, as after_ alone moves their reads on.
                if (!kinds_[k]->upload->travelsWith.empty())
                    if (auto id = page_.lists[k]->id(row)) taken_[k].insert(*id);
                page_.lists[k]->moveTo(row, *b.lists[k]);
            }
            ++page_.next;
        }
    }
    return b;
}

// Leaves page_ without groups when the kind has nothing more to give; next() then goes on to the
// following kind.
Status UploadBatches::readPage(size_t kind) {
    page_ = Page{};
    const store::Kind& k = *kinds_[kind];
    for (;;) {
        auto rows = select_.waiting(k, store::Waiting{.after = after_[kind], .limit = pageRows_});
        if (!rows) return rows.error();
        store::UploadRows& read = **rows;
        if (read.size() == 0) return {};
        // The position moves to the highest id read before taken rows are filtered out, so a read
        // made up only of such rows is passed over and not repeated.
        const std::optional<int64_t> before = after_[kind];
        for (size_t i = 0; i < read.size(); ++i)
            if (auto id = read.id(i); id && (!after_[kind] || *id > *after_[kind])) after_[kind] = *id;
        if (after_[kind] == before) return {};  // rows without an id cannot be read on from
        page_.lists = fresh().lists;
        std::vector<size_t> roots;
        for (size_t i = 0; i < read.size(); ++i) {
            if (auto id = read.id(i); id && taken_[kind].count(*id)) continue;
            read.moveTo(i, *page_.lists[kind]);
            roots.push_back(page_.lists[kind]->size() - 1);
        }
        if (roots.empty()) continue;
        if (Status st = gatherFollowers(kind, roots); !st) return st;
        // Each follower kind's rows by the value they belong by.
        std::vector<std::unordered_map<std::string, std::vector<size_t>>> byValue(kinds_.size());
        // Marks the rows of this page already in a group. When two roots share a value, the first
        // gets the followers.
        std::vector<std::vector<char>> taken(kinds_.size());
        for (size_t c = 0; c < kinds_.size(); ++c) {
            taken[c].assign(page_.lists[c]->size(), 0);
            if (c == kind || kinds_[c]->upload->travelsWith.empty()) continue;
            for (size_t i = 0; i < page_.lists[c]->size(); ++i)
                if (std::string v = page_.lists[c]->text(i, kinds_[c]->upload->by); !v.empty()) byValue[c][v].push_back(i);
        }
        for (size_t r : roots) {
            std::vector<std::pair<size_t, size_t>> g;
            taken[kind][r] = 1;
            group(kind, r, g, taken, byValue);
            page_.groups.push_back(std::move(g));
        }
        return {};
    }
}

// Looks up the parent rows' distinct values of column `by` in the same column of each child kind,
// then does the same for the rows it added.
Status UploadBatches::gatherFollowers(size_t parent, const std::vector<size_t>& rows) {
    for (size_t c : children_[parent]) {
        const std::string& by = kinds_[c]->upload->by;
        std::vector<rec::Value> values;
        std::set<std::string> seen;
        for (size_t i : rows) {
            rec::Value v = page_.lists[parent]->value(i, by);
            if (rec::isNull(v)) continue;
            if (const auto* s = std::get_if<std::string>(&v); s && s->empty()) continue;
            if (seen.insert(page_.lists[parent]->text(i, by)).second) values.push_back(std::move(v));
        }
        std::vector<size_t> added;
        for (size_t from = 0; from < values.size(); from += kValuesPerRead) {
            store::Waiting which{.column = by};
            // 450 values make three reads; the last starts at 400 and holds the remaining 50 plus
            // the final value 150 more times.
            for (size_t i = 0; i < kValuesPerRead; ++i) which.values.push_back(values[std::min(from + i, values.size() - 1)]);
            auto found = select_.waiting(*kinds_[c], which);
            if (!found) return found.error();
            for (size_t j = 0; j < (*found)->size(); ++j) {
                if (auto id = (*found)->id(j); id && taken_[c].count(*id)) continue;
                (*found)->moveTo(j, *page_.lists[c]);
                added.push_back(page_.lists[c]->size() - 1);
            }
        }
        if (!added.empty())
            if (Status st = gatherFollowers(c, added); !st) return st;
    }
    return {};
}

// Depth first: a ticket with lines A and B and a modifier on A gives ticket, A, modifier, B. Rows
// are marked before the recursion, so each lands in one group.
void UploadBatches::group(size_t kind, size_t row, std::vector<std::pair<size_t, size_t>>& out, std::vector<std::vector<char>>& taken,
                          const std::vector<std::unordered_map<std::string, std::vector<size_t>>>& byValue) const {
    out.emplace_back(kind, row);
    for (size_t c : children_[kind]) {
        const std::string v = page_.lists[kind]->text(row, kinds_[c]->upload->by);
        if (v.empty()) continue;
        auto it = byValue[c].find(v);
        if (it == byValue[c].end()) continue;
        for (size_t j : it->second)
            if (!taken[c][j]) {
                taken[c][j] = 1;
                group(c, j, out, taken, byValue);
            }
    }
}

}  // namespace vorn
