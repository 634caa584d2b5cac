#include "events/User.h"

namespace vorn::events {

using rec::field;

const rec::Schema<User>& User::schema() {
    using T = User;
    static const rec::Schema<T> s("User", "id", rec::IdKind::Own,
                                  {
                                      field(&T::id, "id").json("id"),
                                      field(&T::name, "name").json("name"),
                                      field(&T::mainTerminal, "mainTerminal").json("main_terminal"),
                                      field(&T::email, "email").json("email").notWritten().memoryOnly(),
                                      field(&T::mobile, "mobile").json("mobile").notWritten().memoryOnly(),
                                      field(&T::address, "address").json("address").notWritten().memoryOnly(),
                                      field(&T::role, "role").json("role").notWritten().memoryOnly(),
                                      field(&T::createdAt, "createdAt").json("created_at").notWritten().memoryOnly(),
                                      field(&T::updatedAt, "updatedAt").json("updated_at").notWritten().memoryOnly(),
                                  });
    return s;
}

}  // namespace vorn::events
