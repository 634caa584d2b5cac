/*
 * Turns a PIN request into JSON and back; a missing or wrongly typed key keeps the field's default
 * instead of failing.
 */
#include "access/PinRequest.h"

namespace vorn {

PinRequest PinRequest::fromJson(const Json& j) {
    PinRequest a;
    if (j.is_object()) {
        if (auto p = j.find("permission"); p != j.end() && p->is_string()) a.permission = p->get<std::string>();
        if (auto r = j.find("returnStaff"); r != j.end() && r->is_boolean()) a.returnStaff = r->get<bool>();
        if (auto w = j.find("purpose"); w != j.end() && w->is_string()) a.purpose = w->get<std::string>();
    }
    return a;
}

Json PinRequest::toJson() const {
    Json j{{"permission", permission}, {"returnStaff", returnStaff}};
    // fromJson reads the absent key back as an empty purpose.
    if (!purpose.empty()) j["purpose"] = purpose;
    return j;
}

}  // namespace vorn
