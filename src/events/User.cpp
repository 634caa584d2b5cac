/*
 * Binds each User member to its JSON key in one table, which the record codec works from when
 * User::fromMap and User::toJson hand over to it. Three members are kept; the other six carry the
 * notWritten and memoryOnly marks.
 */
#include "events/User.h"

namespace vorn::events {

const rec::Schema<User>& User::schema() {
    using T = User;
    // Built on the first call and shared from then on, so the returned reference stays valid until
    // the program exits.
    static const rec::Schema<T> s("User", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(T, id).json("id"),
                                      VORN_FIELD(T, name).json("name"),
                                      VORN_FIELD(T, mainTerminal).json("main_terminal"),
                                      VORN_FIELD(T, email).json("email").notWritten().memoryOnly(),
                                      VORN_FIELD(T, mobile).json("mobile").notWritten().memoryOnly(),
                                      VORN_FIELD(T, address).json("address").notWritten().memoryOnly(),
                                      VORN_FIELD(T, role).json("role").notWritten().memoryOnly(),
                                      VORN_FIELD(T, createdAt).json("created_at").notWritten().memoryOnly(),
                                      VORN_FIELD(T, updatedAt).json("updated_at").notWritten().memoryOnly(),
                                  });
    return s;
}

}  // namespace vorn::events
