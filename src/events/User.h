#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"

namespace vorn::events {

// The account of a login reply. Every member must be present with its type; only the first three are
// kept, the rest are read to refuse replies that lack them.
struct User {
    int64_t id = 0;
    std::string name;
    std::optional<int64_t> mainTerminal;
    std::string email, mobile, address, role, createdAt, updatedAt;

    static const rec::Schema<User>& schema();
    VORN_COPY_WITH(User)
    // Throws rec::DecodeError when the account object is unreadable.
    static User fromMap(const Json& j) { return rec::fromJson<User>(j); }
    Json toJson() const { return rec::toJson(*this); }
};

}  // namespace vorn::events
