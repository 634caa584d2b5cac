#include "access/PinRequest.h"

namespace vorn {

PinRequest PinRequest::fromJson(const Json& j) {
    PinRequest a;
    if (j.is_object()) {
        if (auto p = j.find("permission"); p != j.end() && p->is_string()) a.permission = p->get<std::string>();
        if (auto r = j.find("returnStaff"); r != j.end() && r->is_boolean()) a.returnStaff = r->get<bool>();
    }
    return a;
}

Json PinRequest::toJson() const { return Json{{"permission", permission}, {"returnStaff", returnStaff}}; }

}  // namespace vorn
