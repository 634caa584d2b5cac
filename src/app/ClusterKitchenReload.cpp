/*
 * Wraps a callback as the kitchen port that the cluster exchange calls.
 */
#include "app/ClusterKitchenReload.h"

#include "cluster/ClusterExchange.h"
#include "cluster/ClusterKitchenPort.h"

namespace vorn {

namespace {

class Reload : public ClusterKitchenPort {
public:
    explicit Reload(std::function<void()> fn) : fn_(std::move(fn)) {}
    void loadData() override {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

}  // namespace

std::shared_ptr<void> attachKitchenReload(ClusterExchange& exchange, std::function<void()> reload) {
    auto port = std::make_shared<Reload>(std::move(reload));
    // The exchange gets a raw pointer; only the returned handle owns the port. shared_ptr<void>
    // still destroys it as a Reload.
    exchange.setKitchenDisplay(port.get());
    return port;
}

}  // namespace vorn
