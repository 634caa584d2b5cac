/*
 * Serves plain rows to a table view, with the name in column 0 and the switches after it. It takes
 * no edits itself: a changed switch shows once setRows() brings new rows.
 */
#include "devices/ui/SwitchListModel.h"

namespace vorn::ui {

// The swap must stay between the two reset calls, which make views drop their old indexes.
void SwitchListModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QVariant SwitchListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const Row& r = rows_[static_cast<size_t>(index.row())];
    if (index.column() == 0) return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(r.name) : QVariant();
    // Column 2 reads switches[1]; a row with fewer switches than columns leaves the rest blank.
    const size_t c = static_cast<size_t>(index.column() - 1);
    if (c >= r.switches.size()) return {};
    if (role == Qt::DisplayRole) return r.switches[c].word;
    if (role == Qt::CheckStateRole) return r.switches[c].on ? Qt::Checked : Qt::Unchecked;
    return {};
}

Qt::ItemFlags SwitchListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | (index.column() > 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
}

}  // namespace vorn::ui
