/*
 * Ties the fields of a registered terminal to the JSON keys of the registration reply, for
 * decoding and encoding alike.
 */
#include "session/SessionRecords.h"

namespace vorn {

const rec::Schema<TerminalData>& TerminalData::schema() {
    using T = TerminalData;
    // Built once, on the first call. short_code may be absent and is not written back, so
    // registration saves it under its own setting.
    static const rec::Schema<T> s("TerminalData", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, name).json("name"),
                                      VORN_FIELD(T, userId).json("user_id"),
                                      VORN_FIELD(T, updatedAt).json("updated_at"),
                                      VORN_FIELD(T, createdAt).json("created_at"),
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, shortCode).json("short_code").optional().notWritten(),
                                  });
    return s;
}

}  // namespace vorn
