/*
 * Words the two buttons and carries out the left one; only the voiding path asks for a PIN, with
 * the "Void Order" permission.
 */
#include "shifts/VoidUnpaidOnEndShift.h"

#include "access/PinGate.h"
#include "data/DatabaseController.h"

namespace vorn {

VoidUnpaidOnEndShift::Choice VoidUnpaidOnEndShift::buttons() const {
    if (endWithUnpaid_) return {"Proceed With Unpaid", "Cancel"};
    return {"Yes", "No"};
}

QCoro::Task<bool> VoidUnpaidOnEndShift::left(ShiftServices s, bool endWithUnpaid) {
    if (endWithUnpaid) co_return false;
    std::optional<bool> force;
    std::optional<std::string> permission = std::string("Void Order");
    const bool may = co_await s.gate.validateLockScreenPin(force, permission, false);
    // A refused PIN voids nothing and still answers true, so the shift stays open.
    if (!may) co_return true;
    const bool done = co_await s.data.voids().voidAllUnpaidTickets();
    (void)done;
    co_return true;
}

}  // namespace vorn
