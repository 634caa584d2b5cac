#pragma once
#include <QCoroTask>

namespace vorn {

// The kitchen display's controller, which lives above the data service: downloaded lines ask it to load
// its tickets again. Set once the kitchen display exists; never reports a failure.
class KitchenDisplayPort {
public:
    virtual ~KitchenDisplayPort() = default;
    virtual QCoro::Task<void> loadData() = 0;
};

}  // namespace vorn
