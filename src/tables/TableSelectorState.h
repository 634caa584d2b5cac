#pragma once
#include <QObject>
#include <optional>
#include <vector>

#include "data/TableDataModel.h"
#include "venue/TableGroupObject.h"

namespace vorn {

class DatabaseController;
class Pref;
class TableController;

// The table chooser wherever a table is needed outside the table screen: one floor at a time in the
// long-lived table controller (the floor shown last stays loaded there), with the floors as chips. It
// answers a table, or nothing; with "DONT_SHOW_TABLES" on it answers the first table of the first floor
// at once.
class TableSelectorState : public QObject {
    Q_OBJECT
public:
    TableSelectorState(DatabaseController& data, TableController& tables, Pref& pref, QObject* parent = nullptr);

    // Reads the floors and loads the first; `answered` fires at once when the setting picks the table.
    void start();
    void chooseGroup(const TableGroupObject& group);

    const std::vector<TableGroupObject>& groups() const { return groups_; }
    const std::optional<TableGroupObject>& selected() const { return selected_; }
    const std::vector<TableDataModel>& tables() const;
    // No floor holds a table: the chooser offers its own way out.
    bool nothingToChoose() const;

    // The answer the dialog closes with: the table's id and its model.
    static Json answerFor(const TableDataModel& model);

Q_SIGNALS:
    void changed();
    void answered(TableDataModel model);

private:
    DatabaseController& data_;
    TableController& tables_;
    Pref& pref_;
    std::vector<TableGroupObject> groups_;
    std::optional<TableGroupObject> selected_;
    bool anyTable_ = false;
};

}  // namespace vorn
