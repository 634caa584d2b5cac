#pragma once
#include <QCoroTask>

namespace vorn {

// The table screen's controller, which lives above the data service: ticket writes ask it to reload its
// tables. Set once the table screen exists; never reports a failure.
class TableViewsPort {
public:
    virtual ~TableViewsPort() = default;
    virtual QCoro::Task<void> reloadTables() = 0;
};

}  // namespace vorn
