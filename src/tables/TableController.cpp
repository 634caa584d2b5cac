/*
 * Holds the tables of the selected floor and rereads them when asked. loadTableData rebuilds at
 * once, while reloadTables queues a numbered ask, lets schedule arm the single-shot timer and
 * waits. rebuild reads the floor, publishes it with tablesChanged and calls release, which ends
 * the waits it covers.
 */
#include "tables/TableController.h"

#include <algorithm>
#include <exception>

#include "base/Config.h"
#include "core/Log.h"
#include "data/DatabaseController.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("tables");
}

TableController::TableController(DatabaseController& data, Options options, QObject* parent)
    : QObject(parent), data_(data), options_(options) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TableController::rebuild);
}

QCoro::Task<void> TableController::loadTableData(int64_t groupId) {
    selectedGroupId_ = groupId;
    timer_.stop();  // this rebuild answers every ask made so far
    rebuild();
    co_return;
}

QCoro::Task<void> TableController::reloadTables() {
    if (Config::appFlavor() == Flavor::KDS && kitchen_) kitchen_->loadData();  // not awaited
    if (!selectedGroupId_) co_return;
    const uint64_t mine = ++requested_;
    Completion<bool> done;
    waiting_.emplace_back(mine, done);
    schedule();
    co_await done.wait();
}

void TableController::schedule() {
    if (timer_.isActive()) return;
    // Before the first publication the wait is 0. With coalesceMs at 1000 and the last publication
    // 300 ms ago, it is 700 ms.
    const qint64 since = sinceRebuild_.isValid() ? sinceRebuild_.elapsed() : options_.coalesceMs;
    timer_.start(static_cast<int>(std::max<qint64>(0, options_.coalesceMs - since)));
}

void TableController::rebuild() {
    timer_.stop();
    // Taken before the read, so an ask numbered later is left for a rebuild that starts after it.
    const uint64_t covers = requested_;
    if (!selectedGroupId_) {
        release(covers);
        return;
    }
    const int64_t group = *selectedGroupId_;
    const uint64_t seq = ++started_;
    std::vector<TableDataModel> fresh;
    try {
        fresh = data_.venue().getTableDataModelByGroup(group);
    } catch (const std::exception& e) {
        // The callers never hear of it: the views keep what they show until the next ask.
        Log::error(kArea, QStringLiteral("the tables of floor %1 could not be read: %2").arg(group).arg(e.what()));
        // The waiters are released after a failed read too; otherwise their reloadTables would
        // hang until a later rebuild.
        release(covers);
        return;
    }
    if (seq > published_ && selectedGroupId_ == group) {
        published_ = seq;
        tables_ = std::move(fresh);
        ++rebuilds_;
        sinceRebuild_.start();
        Q_EMIT tablesChanged();
    }
    release(covers);
}

void TableController::release(uint64_t upTo) {
    // Waiters leave waiting_ before any is completed, so a caller that resumes at once and asks
    // again cannot disturb the list being walked.
    std::vector<Completion<bool>> done;
    auto it = std::remove_if(waiting_.begin(), waiting_.end(), [&](const auto& w) {
        if (w.first > upTo) return false;
        done.push_back(w.second);
        return true;
    });
    waiting_.erase(it, waiting_.end());
    for (auto& c : done) c.complete(true);
}

// Changes the copy in memory without storing it or emitting tablesChanged; an unknown table id
// changes nothing.
void TableController::setBox(int64_t tableId, const TableDataModel::Box& box, bool mirrored) {
    for (auto& m : tables_)
        if (m.table.id == tableId) {
            m.box = box;
            m.mirrored = mirrored;
        }
}

}  // namespace vorn
