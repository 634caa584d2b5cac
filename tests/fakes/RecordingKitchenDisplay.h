#pragma once
#include "data/KitchenDisplayPort.h"

namespace vorn::test {

// Stands in for the kitchen display's controller: counts the loads it is asked for.
class RecordingKitchenDisplay : public KitchenDisplayPort {
public:
    QCoro::Task<void> loadData() override {
        ++loads;
        co_return;
    }
    int loads = 0;
};

}  // namespace vorn::test
