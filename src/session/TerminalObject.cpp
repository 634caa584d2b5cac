/*
 * Ties the fields of a listed terminal to the JSON keys of the terminal list reply.
 */
#include "session/TerminalObject.h"

namespace vorn {

const rec::Schema<TerminalObject>& TerminalObject::schema() {
    using T = TerminalObject;
    // Built on the first call and shared afterwards. An empty deviceId is what the terminal page
    // takes as unbound, so device_id decides which tiles are offered.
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

}  // namespace vorn
