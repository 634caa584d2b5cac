#include "order/OrderDisplay.h"

#include "base/Pref.h"
#include "base/PrefKeys.h"
#include "data/RelayPort.h"

namespace vorn {

void OrderDisplay::fireCustomerDisplay(const Json& orders) {
    const std::string display = pref_.get(key::CUS_DIS_ID, "");
    Json message = {{"orders", orders}, {"display", display}};
    if (pref_.get(key::LOCAL_SYNC, false)) {
        relay_.emitSocketDataForSlaves("CUSTOMER_DISPLAY_REFRESH", message);
    } else if (cloud_ && !display.empty()) {
        cloud_(display, message);
    }
}

void OrderDisplay::sendAlertToCustomerDisplay(const std::string& text) {
    const std::string display = pref_.get(key::CUS_DIS_ID, "");
    if (!cloud_ || display.empty()) return;
    cloud_(display, Json{{"alert", text}, {"tittle", "Payment Status...."}});
}

}  // namespace vorn
