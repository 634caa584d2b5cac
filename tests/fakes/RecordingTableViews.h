#pragma once
#include <functional>

#include "data/TableViewsPort.h"

namespace vorn::test {

// Stands in for the table screen's controller: counts the reloads it is asked for.
class RecordingTableViews : public TableViewsPort {
public:
    QCoro::Task<void> reloadTables() override {
        ++reloads;
        if (onReload) onReload();
        co_return;
    }
    int reloads = 0;
    std::function<void()> onReload;
};

}  // namespace vorn::test
