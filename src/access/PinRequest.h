#pragma once
#include <string>

#include "record/Value.h"

namespace vorn {

// What an opener of the staff PIN page asks for: a permission the role must grant (empty: none), or the
// staff record itself. Travels as the page's route arguments.
struct PinRequest {
    std::string permission;
    bool returnStaff = false;
    static PinRequest fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace vorn
