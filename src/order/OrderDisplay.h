#pragma once
#include "order/OrderPorts.h"

namespace vorn {

class CustomerDisplaySender;

// The paired customer display as the order session feeds it, through the terminal's one display sender.
class OrderDisplay : public CustomerDisplayPort {
public:
    explicit OrderDisplay(CustomerDisplaySender& sender) : sender_(sender) {}
    void fireCustomerDisplay(const Json& orders) override;
    void fireCart(const Json& orders, const DisplayTotals& totals) override;
    void sendAlertToCustomerDisplay(const std::string& text) override;

private:
    CustomerDisplaySender& sender_;
};

}  // namespace vorn
