#pragma once

namespace vorn {

// The kitchen display, which reloads when order lines and their modifiers arrive from another terminal.
class ClusterKitchenPort {
public:
    virtual ~ClusterKitchenPort() = default;
    virtual void loadData() = 0;
};

}  // namespace vorn
