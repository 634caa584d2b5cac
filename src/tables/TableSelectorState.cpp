/*
 * Offers one floor's tables at a time to a dialog that needs a table. start() reads the floors and
 * loads the first into the controller, then signals either a redraw or, with the setting on, a
 * finished answer; chooseGroup() repeats the load for another floor. The loaded tables stay in the
 * controller, so tables() hands them out only while its floor matches the one selected here.
 */
#include "tables/TableSelectorState.h"

#include "base/BaseSettings.h"
#include "tables/TablesSettings.h"
#include "data/DatabaseController.h"
#include "tables/TableController.h"

namespace vorn {

TableSelectorState::TableSelectorState(DatabaseController& data, TableController& tables, Pref& pref, QObject* parent)
    : QObject(parent), data_(data), tables_(tables), pref_(pref) {
    connect(&tables_, &TableController::tablesChanged, this, &TableSelectorState::changed);
}

void TableSelectorState::start() {
    groups_ = data_.venue().getAllTableGroups();
    // Looks through all floors, so an empty first floor alone does not count as nothing to choose.
    for (const auto& g : groups_)
        if (!data_.venue().getTableDataModelByGroup(g.id).empty()) anyTable_ = true;
    if (groups_.empty()) {
        Q_EMIT changed();
        return;
    }
    selected_ = groups_.front();
    tables_.loadTableData(selected_->id);  // shows at once
    if (pref_.get(key::DONT_SHOW_TABLES) && !tables_.tables().empty()) {
        Q_EMIT answered(tables_.tables().front());
        return;
    }
    Q_EMIT changed();
}

void TableSelectorState::chooseGroup(const TableGroupObject& group) {
    selected_ = group;
    tables_.loadTableData(group.id);
    Q_EMIT changed();
}

const std::vector<TableDataModel>& TableSelectorState::tables() const {
    // The result is a reference, so the empty case needs a list that outlives the call.
    static const std::vector<TableDataModel> none;
    return selected_ && tables_.selectedGroupId() == selected_->id ? tables_.tables() : none;
}

bool TableSelectorState::nothingToChoose() const { return !anyTable_; }

Json TableSelectorState::answerFor(const TableDataModel& model) {
    Json tickets = Json::array();
    for (const auto& t : model.tickets) tickets.push_back(t.toJson());
    return Json{{"id", model.table.id}, {"table", model.table.toJson()}, {"tickets", std::move(tickets)}};
}

}  // namespace vorn
