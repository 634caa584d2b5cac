/*
 * Turns a loosely typed event payload into the alert's texts; textOf makes each field a string,
 * and a missing one becomes an empty text.
 */
#include "order/TicketCompletedAlert.h"

#include <QString>

namespace vorn {

namespace {
std::string textOf(const Json& payload, const char* key) {
    if (!payload.is_object()) return {};
    auto it = payload.find(key);
    if (it == payload.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // dump() writes the number 42 as 42; a string would come out in quotes, so strings are taken
    // above.
    if (it->is_number() || it->is_boolean()) return it->dump();
    return {};
}
}  // namespace

TicketCompletedAlert TicketCompletedAlert::fromPayload(const Json& payload) {
    TicketCompletedAlert a;
    const std::string shortId = textOf(payload, "short_id");
    const std::string table = textOf(payload, "table_name");
    // The payload is const, where operator[] needs an existing key, so contains() must come first.
    const bool hasTable = payload.is_object() && payload.contains("table_name") && !payload["table_name"].is_null();
    a.heading = "Food is prepared for Order " + shortId;
    a.placeLabel = hasTable ? "Table" : "Order Id";
    a.placeValue = hasTable ? table : shortId;
    a.type = QString::fromStdString(textOf(payload, "type")).toUpper().toStdString();
    return a;
}

}  // namespace vorn
