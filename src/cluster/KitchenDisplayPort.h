#pragma once

namespace vorn {

// The kitchen display, which reloads when order lines arrive from another terminal.
class KitchenDisplayPort {
public:
    virtual ~KitchenDisplayPort() = default;
    virtual void loadData() = 0;
};

}  // namespace vorn
