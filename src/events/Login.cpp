/*
 * Maps a login reply's JSON to a record and writes the login it holds into the settings, one key
 * after another.
 */
#include "events/Login.h"

namespace vorn::events {

const rec::Schema<Login>& Login::schema() {
    using T = Login;
    // The optional "terminal" member is the caller's; the token is never written back.
    static const rec::Schema<T> s("Login", "", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, status).json("status"),
                                      VORN_FIELD(T, user).json("user"),
                                      VORN_FIELD(T, token).json("token").notWritten(),
                                  });
    return s;
}

Status Login::store(Pref& pref) const {
    // Never empty, so taking the last character below works: id 1042 gives terminal_short_code
    // "2".
    const std::string id = std::to_string(user.id);
    // An account without a main terminal still overwrites the key, so the value of an earlier
    // login does not stay behind.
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
        // Stops at the first key that fails and returns its error; the keys before it stay
        // written.
        if (!st) return st;
    }
    return {};
}

}  // namespace vorn::events
