#pragma once
#include <functional>
#include <string>

#include "order/OrderPorts.h"

namespace vorn {

class Pref;
class RelayPort;

// The paired customer display as the order session feeds it: over the venue's link when the terminals
// sync locally ("LOCAL_SYNC"), otherwise through the cloud channel's sender once it is set.
class OrderDisplay : public CustomerDisplayPort {
public:
    using CloudSender = std::function<void(const std::string& display, const Json& message)>;
    OrderDisplay(Pref& pref, RelayPort& relay) : pref_(pref), relay_(relay) {}
    void setCloudSender(CloudSender send) { cloud_ = std::move(send); }
    void fireCustomerDisplay(const Json& orders) override;
    void sendAlertToCustomerDisplay(const std::string& text) override;

private:
    Pref& pref_;
    RelayPort& relay_;
    CloudSender cloud_;
};

}  // namespace vorn
