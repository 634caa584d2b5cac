#include "events/Login.h"

namespace vorn::events {

Result<Login> Login::fromMap(const Json& reply) {
    if (!reply.is_object()) return fail("login reply is no object", Error::Code::Decode);
    auto status = reply.find("status");
    if (status == reply.end() || !status->is_boolean()) return fail("login reply without a boolean status", Error::Code::Decode);
    auto user = reply.find("user");
    if (user == reply.end()) return fail("login reply without user", Error::Code::Decode);
    auto token = reply.find("token");
    if (token == reply.end() || !token->is_string()) return fail("login reply without token", Error::Code::Decode);
    Login l;
    try {
        l.user = User::fromMap(*user);
    } catch (const rec::DecodeError& e) {
        return fail(e.what(), Error::Code::Decode);
    }
    l.token = token->get<std::string>();
    return l;
}

Status Login::store(Pref& pref) const {
    const std::string id = std::to_string(user.id);
    const std::string mainTerminal = user.mainTerminal ? std::to_string(*user.mainTerminal) : "null";
    struct Step {
        const char* key;
        std::variant<bool, std::string> value;
    };
    const Step steps[] = {
        {"USER_LOGGED", true},
        {"USER_DATA", user.toJson().dump()},
        {"MAIN_TERMINAL", mainTerminal},
        {"USER_NAME", user.name},
        {"USER_ID", id},
        {"TOKEN", token},
        {"COMPLETE_DATA_DOWNSYNC", true},
        {"terminal_short_code", id.substr(id.size() - 1)},
        {"FIRST_LOGIN", true},
    };
    for (const auto& s : steps) {
        Status st = std::holds_alternative<bool>(s.value) ? pref.setPrefBool(s.key, std::get<bool>(s.value))
                                                           : pref.setPref(s.key, std::get<std::string>(s.value));
        if (!st) return st;
    }
    return {};
}

}  // namespace vorn::events
