#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "app/TerminalObject.h"
#include "record/Codec.h"

namespace vorn {

// The account of a login reply. Every member must be present and of its type; only the first three are kept.
struct User {
    int64_t id = 0;
    std::string name;
    std::optional<int64_t> mainTerminal;
    std::string email, mobile, address, role, createdAt, updatedAt;

    static const rec::Schema<User>& schema();
    static User fromMap(const Json& j) { return rec::fromJson<User>(j); }
    Json toJson() const { return rec::toJson(*this); }
};

// A login reply (the password login's and the pairing payload's): {"status": bool, "user", "token"}.
struct Login {
    User user;
    std::string token;
    static Result<Login> fromMap(const Json& j);
};

// The registered terminal of a registration reply.
struct TerminalData {
    std::string name;
    int64_t userId = 0;
    std::string updatedAt;
    std::string createdAt;
    int64_t id = 0;

    static const rec::Schema<TerminalData>& schema();
    static TerminalData fromJson(const Json& j) { return rec::fromJson<TerminalData>(j); }
    Json toJson() const { return rec::toJson(*this); }
};

struct Terminal {
    bool status = false;
    std::optional<TerminalData> data;
    static Result<Terminal> fromJson(const Json& j);
    Json toJson() const;
};

}  // namespace vorn
