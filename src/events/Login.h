#pragma once
#include <string>

#include "base/Pref.h"
#include "core/Result.h"
#include "events/User.h"

namespace vorn::events {

// A login reply of the back office, as the password login receives it and a pairing event carries it:
// {"status": bool, "user": {...}, "token": text, "terminal": optional}.
struct Login {
    bool status = false;  // accepted or not is the caller's test, made before the reply is read
    User user;
    std::string token;

    static const rec::Schema<Login>& schema();
    static Login fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<Login>(j, ctx);
    }  // throws rec::DecodeError
    // Reads the reply; "status" must be a boolean. A reply that does not read is logged.
    static Result<Login> fromMap(const Json& reply) { return rec::decodeReply<Login>(reply); }
    // The settings a successful login writes, in their order.
    Status store(Pref& pref) const;
};

}  // namespace vorn::events
