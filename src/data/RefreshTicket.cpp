/*
 * Writes a ticket reload as JSON and reads it back, accepting only an object that holds both the
 * flag and the list in their expected types.
 */
#include "data/RefreshTicket.h"

namespace vorn {

Json RefreshTicket::toJson() const {
    Json j = Json::object();
    j["status"] = status;
    Json list = Json::array();
    for (const auto& o : orders) list.push_back(o.toJson());
    j["orders"] = std::move(list);
    return j;
}

Result<RefreshTicket> RefreshTicket::fromJson(const Json& j) {
    if (!j.is_object()) return fail("RefreshTicket: expected an object", Error::Code::Decode);
    RefreshTicket r;
    auto status = j.find("status");
    if (status == j.end() || !status->is_boolean()) return fail("RefreshTicket: \"status\" must be a boolean", Error::Code::Decode);
    r.status = status->get<bool>();
    auto orders = j.find("orders");
    if (orders == j.end() || !orders->is_array()) return fail("RefreshTicket: \"orders\" must be a list", Error::Code::Decode);
    // One order line that cannot be decoded throws, and the whole reload then fails instead of
    // coming back with part of its lines.
    try {
        for (const auto& o : *orders) r.orders.push_back(OrderObject::fromJson(o));
    } catch (const rec::DecodeError& e) {
        return rec::logDecodeFailure(e);
    }
    return r;
}

}  // namespace vorn
