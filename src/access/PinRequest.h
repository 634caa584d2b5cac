#pragma once
#include <string>

#include "record/Value.h"

namespace vorn {

// What an opener of the staff PIN page asks for: a permission the role must grant (empty: none), or the
// staff record itself. Travels as the page's route arguments.
struct PinRequest {
    std::string permission;
    bool returnStaff = false;
    // What the PIN is asked for, shown above the pad ("Enter a staff PIN to sign this terminal out"); empty
    // for the plain staff PIN.
    std::string purpose = {};
    static PinRequest fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace vorn
