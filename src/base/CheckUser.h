#pragma once
// Whether an account is logged in and this terminal registered; the periodic jobs run only then.
//
//   if (!CheckUser::checkUser(pref)) co_return;
#include "base/BaseSettings.h"

namespace vorn {

struct CheckUser {
    static bool checkUser(const Pref& p) { return p.get(key::USER_LOGGED) && p.get(key::TERMINAL_LOGGED); }
};

}  // namespace vorn
