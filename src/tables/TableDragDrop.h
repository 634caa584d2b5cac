#pragma once
#include <QCoroTask>
#include <string>

#include "data/TableDataModel.h"
#include "tables/TableScreenServices.h"

namespace vorn {

// What a table tile does besides opening its table: a drop of another tile moves the dragged table's
// first ticket to a free table or merges its tickets into an occupied table's first ticket, and a double
// tap switches the table on or off at the back office. Both work on what is stored, not on the copy the
// floor was drawn from.
class TableDragDrop {
public:
    static std::string moveQuestion(const std::string& from, const std::string& to) {
        return "Would you like to move Order from " + from + " into " + to + " ?";
    }
    static std::string mergeQuestion(const std::string& from, const std::string& to) {
        return "Would you like to merge Order from " + from + " into " + to + " ?";
    }
    static bool inactive(const TableModelObject& t) { return t.status && *t.status == "inactive"; }

    static QCoro::Task<void> drop(TableScreenServices s, TableDataModel source, TableDataModel target);
    static QCoro::Task<void> toggleActive(TableScreenServices s, bool autoLogout, TableModelObject table);
};

}  // namespace vorn
