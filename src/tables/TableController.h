#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/Completion.h"
#include "data/KitchenDisplayPort.h"
#include "data/TableDataModel.h"
#include "data/TableViewsPort.h"

namespace vorn {

class DatabaseController;

// What every table view shows: the tables of the selected floor, each with its open tickets. The data
// service asks it to reload after each ticket it stores; those asks come in bursts (a sync, a relay from
// another terminal), so they are gathered: the first one after a quiet spell rebuilds on the next turn of
// the event loop, later ones at most once per `coalesceMs`, each rebuild reading the floor once. A rebuild
// publishes only when no later one has published, and only for the floor still selected.
class TableController : public QObject, public TableViewsPort {
    Q_OBJECT
public:
    struct Options {
        int coalesceMs = 1000;
    };

    TableController(DatabaseController& data, Options options, QObject* parent = nullptr);
    explicit TableController(DatabaseController& data, QObject* parent = nullptr) : TableController(data, Options{}, parent) {}

    const std::vector<TableDataModel>& tables() const { return tables_; }
    std::optional<int64_t> selectedGroupId() const { return selectedGroupId_; }

    // Selects the floor and shows its tables at once.
    QCoro::Task<void> loadTableData(int64_t groupId);
    // On a kitchen display, starts its reload; then, with a floor selected, rebuilds the list soon. The
    // task ends once a rebuild made after the call has published; it never fails.
    QCoro::Task<void> reloadTables() override;

    // The kitchen display reloaded with every ask on a kitchen-display terminal (none: nothing).
    void setKitchenDisplay(KitchenDisplayPort* display) { kitchen_ = display; }

    // The free layout's box and flip of one table, kept in the shown model until the next rebuild.
    void setBox(int64_t tableId, const TableDataModel::Box& box, bool mirrored);

    // How many times the list was published (benchmarks and tests count them).
    int rebuilds() const { return rebuilds_; }
    bool rebuildPending() const { return timer_.isActive(); }

Q_SIGNALS:
    void tablesChanged();

private:
    void schedule();
    void rebuild();
    void release(uint64_t upTo);

    DatabaseController& data_;
    Options options_;
    KitchenDisplayPort* kitchen_ = nullptr;
    std::vector<TableDataModel> tables_;
    std::optional<int64_t> selectedGroupId_;
    QTimer timer_;
    QElapsedTimer sinceRebuild_;
    uint64_t requested_ = 0;  // asks made so far
    uint64_t started_ = 0;    // rebuilds started
    uint64_t published_ = 0;  // the latest rebuild that published
    int rebuilds_ = 0;
    std::vector<std::pair<uint64_t, Completion<bool>>> waiting_;
};

}  // namespace vorn
