/*
 * Maps terminal records to and from the back office's JSON field names and decodes the terminal
 * list reply. The reply's outer shape is checked by hand, then each entry is decoded through the
 * schema. Either kind of failure comes back as an error result, not as an exception.
 */
#include "app/TerminalObject.h"

namespace vorn {


const rec::Schema<TerminalObject>& TerminalObject::schema() {
    using T = TerminalObject;
    // Built on the first call and shared from then on.
    static const rec::Schema<T> s("TerminalObject", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, name).json("name"),
                                      VORN_FIELD(T, fcmId).json("fcm_id"),
                                      VORN_FIELD(T, deviceId).json("device_id"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                  });
    return s;
}

Result<TerminalList> terminalListFromJson(const Json& j) {
    if (!j.is_object() || !j.contains("status") || !j["status"].is_boolean())
        return fail("terminal list: \"status\" must be a boolean", Error::Code::Decode);
    TerminalList out;
    // A false status is no error here; callers have to look at it themselves.
    out.status = j["status"].get<bool>();
    // A missing "data" becomes null and fails the list test below, while an empty list passes.
    const Json& data = j.contains("data") ? j["data"] : Json();
    if (!data.is_array()) return fail("terminal list: \"data\" must be a list", Error::Code::Decode);
    try {
        // One bad entry fails the whole reply: with three entries and the second broken, the
        // caller gets the error and no terminals.
        for (const Json& e : data) out.data.push_back(TerminalObject::fromJson(e));
    } catch (const rec::DecodeError& e) {
        return rec::logDecodeFailure(e);
    }
    return out;
}

}  // namespace vorn
