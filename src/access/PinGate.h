#pragma once
#include <QCoroTask>
#include <optional>
#include <string>

#include "access/AccessRoutes.h"

namespace vorn {

class Navigator;
class Pref;
class StaffDirectory;

// The question every protected action asks: may the current staff member do this? Answers at once from the
// role of the staff member who last entered a PIN, or opens the lock screen so that someone enters one.
class PinGate {
public:
    PinGate(Navigator& nav, Pref& pref, StaffDirectory& staff) : nav_(nav), pref_(pref), staff_(staff) {}

    // force: absent reads "AUTO_LOGOUT"; permission: the exact role entry title required;
    // signOut: always ask for a PIN; purpose: what the PIN page says it is asked for (empty: nothing).
    QCoro::Task<bool> validateLockScreenPin(std::optional<bool> force = std::nullopt, std::optional<std::string> permission = std::nullopt,
                                            bool signOut = false, std::string purpose = {});
    // True when the staff member of "STAFF_ID" is live and (with a permission) their role grants it exactly.
    bool currentStaffMay(const std::optional<std::string>& permission) const;

private:
    QCoro::Task<bool> askPin(const std::optional<std::string>& permission, std::string purpose = {});
    Navigator& nav_;
    Pref& pref_;
    StaffDirectory& staff_;
};

}  // namespace vorn
