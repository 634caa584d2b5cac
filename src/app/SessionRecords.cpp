/*
 * Reads and writes the registration reply and the terminal record inside it. Terminal checks the
 * outer object by hand, while the record goes through a field schema; a failure of either kind is
 * returned as a Decode error.
 */
#include "app/SessionRecords.h"

namespace vorn {


namespace {
// Null means the key is absent. A key holding JSON null still gives a pointer, so callers test for
// that separately.
const Json* member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
Error unreadable(const std::string& what, const std::string& why) {
    return fail(what + ": " + why, Error::Code::Decode);
}
}  // namespace

const rec::Schema<TerminalData>& TerminalData::schema() {
    using T = TerminalData;
    static const rec::Schema<T> s("TerminalData", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, name).json("name"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, id).json("id"),
                                  });
    return s;
}

Result<Terminal> Terminal::fromJson(const Json& j) {
    if (!j.is_object()) return unreadable("registration reply", "not an object");
    const Json* st = member(j, "status");
    if (!st || !st->is_boolean()) return unreadable("registration reply", "\"status\" is not a boolean");
    Terminal out;
    out.status = st->get<bool>();
    // A missing or null "data" is accepted and leaves the optional empty, so a reply with just a
    // status is valid.
    if (const Json* d = member(j, "data"); d && !d->is_null()) {
        // The record decoder throws, but this function promises a Result, so the decode error is
        // converted here.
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
