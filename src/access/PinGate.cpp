#include "access/PinGate.h"

#include "access/PinRequest.h"
#include "base/Navigator.h"
#include "access/AccessSettings.h"
#include "base/BaseSettings.h"
#include "access/StaffDirectory.h"

namespace vorn {

bool PinGate::currentStaffMay(const std::optional<std::string>& permission) const {
    const std::optional<int64_t> id = parseInteger(pref_.get(key::STAFF_ID));
    if (!id) return false;
    auto member = staff_.staffById(*id);
    // A staff member deleted at the back office since their last PIN no longer passes.
    if (!member || member->isDelete != 0) return false;
    if (!permission) return true;
    auto role = staff_.roleOf(*member);
    return role && role->grants(*permission);
}

QCoro::Task<bool> PinGate::askPin(const std::optional<std::string>& permission, std::string purpose) {
    PinRequest args;
    args.permission = permission.value_or("");
    // A cashier stopped by a protected key learns which permission it needs, not just a bare pad.
    if (purpose.empty() && permission && !permission->empty()) purpose = "\"" + *permission + "\" needs a staff PIN whose role allows it";
    args.purpose = std::move(purpose);
    QString route = QString::fromLatin1(kLockRoute);
    Json routeArgs = args.toJson();
    RouteResult r = co_await nav_.push(std::move(route), std::move(routeArgs));
    co_return answeredTrue(r);
}

QCoro::Task<bool> PinGate::validateLockScreenPin(std::optional<bool> force, std::optional<std::string> permission, bool signOut,
                                                 std::string purpose) {
    if (signOut) co_return co_await askPin(permission, std::move(purpose));
    const bool protectedHere = force.value_or(pref_.get(key::AUTO_LOGOUT));
    if (!protectedHere) {
        // Without "AUTO_LOGOUT" nobody is asked for a PIN again, but a named permission is still the
        // current staff member's to have: a role that lacks it sends the action to the PIN screen.
        if (!permission || currentStaffMay(permission)) co_return true;
        co_return co_await askPin(permission);
    }
    if (permission && *permission == "Settings") co_return co_await askPin(permission);
    if (currentStaffMay(permission)) co_return true;
    co_return co_await askPin(permission);
}

}  // namespace vorn
