#include "app/SessionRecords.h"

namespace vorn {

using rec::field;

const rec::Schema<User>& User::schema() {
    using T = User;
    // Never stored: the table only drives the reader, which insists on every member of the account.
    static const rec::Schema<T> s("User", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::name, "name").json("name"),
                                      field(&T::email, "email").json("email"),
                                      field(&T::mainTerminal, "mainTerminal").json("main_terminal"),
                                      field(&T::mobile, "mobile").json("mobile"),
                                      field(&T::address, "address").json("address"),
                                      field(&T::role, "role").json("role"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                  });
    return s;
}

namespace {
const Json* member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
Error unreadable(const std::string& what, const std::string& why) {
    return fail(what + ": " + why, Error::Code::Decode);
}
}  // namespace

Result<Login> Login::fromMap(const Json& j) {
    if (!j.is_object()) return unreadable("login reply", "not an object");
    const Json* st = member(j, "status");
    if (!st || !st->is_boolean()) return unreadable("login reply", "\"status\" is not a boolean");
    const Json* u = member(j, "user");
    if (!u) return unreadable("login reply", "\"user\" is missing");
    const Json* tok = member(j, "token");
    if (!tok || !tok->is_string()) return unreadable("login reply", "\"token\" is not text");
    try {
        return Login{User::fromMap(*u), tok->get<std::string>()};
    } catch (const rec::DecodeError& e) {
        return unreadable("login reply", e.what());
    }
}

const rec::Schema<TerminalData>& TerminalData::schema() {
    using T = TerminalData;
    static const rec::Schema<T> s("TerminalData", "id", rec::IdKind::Own,
                                  {
                                      field(&T::name, "name").json("name"),
                                      field(&T::userId, "userId").json("user_id"),
                                      field(&T::updatedAt, "updatedAt").json("updated_at"),
                                      field(&T::createdAt, "createdAt").json("created_at"),
                                      field(&T::id, "id").json("id"),
                                  });
    return s;
}

Result<Terminal> Terminal::fromJson(const Json& j) {
    if (!j.is_object()) return unreadable("registration reply", "not an object");
    const Json* st = member(j, "status");
    if (!st || !st->is_boolean()) return unreadable("registration reply", "\"status\" is not a boolean");
    Terminal out;
    out.status = st->get<bool>();
    if (const Json* d = member(j, "data"); d && !d->is_null()) {
        try {
            out.data = TerminalData::fromJson(*d);
        } catch (const rec::DecodeError& e) {
            return unreadable("registration reply", e.what());
        }
    }
    return out;
}

Json Terminal::toJson() const {
    Json j = Json{{"status", status}};
    if (data) j["data"] = data->toJson();
    return j;
}

}  // namespace vorn
