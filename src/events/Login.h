#pragma once
#include <string>

#include "base/Pref.h"
#include "core/Result.h"
#include "events/User.h"

namespace vorn::events {

// A login reply of the back office, as the password login receives it and a pairing event carries it:
// {"status": bool, "user": {...}, "token": text, "terminal": optional}.
struct Login {
    User user;
    std::string token;

    // Reads the reply; "status" must be a boolean and is not kept. Accepted or not is the caller's test.
    static Result<Login> fromMap(const Json& reply);
    // The settings a successful login writes, in their order.
    Status store(Pref& pref) const;
};

}  // namespace vorn::events
