#pragma once
// What the kitchen's "order completed" alert shows, read from the kitchen display's event payload
// ({"short_id", "table_name", "type"}; each may be missing, text or a number).
#include <string>

#include "record/Value.h"

namespace vorn {

struct TicketCompletedAlert {
    std::string heading;     // "Food is prepared for Order " and the short id
    std::string placeLabel;  // "Table" for a table's order, else "Order Id"
    std::string placeValue;  // the table's name, else the short id (empty when neither came)
    std::string type;        // the order type in capitals

    static TicketCompletedAlert fromPayload(const Json& payload);
    // The event a kitchen display sends when it completes an order: the account id and "_kto_display".
    static std::string eventName(const std::string& accountId) { return accountId + "_kto_display"; }
};

}  // namespace vorn
