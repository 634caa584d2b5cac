/*
 * Connects the shift controller to the account's event channel in both directions: a received
 * notice starts a status check here, and the returned function sends the same text under the same
 * event name.
 */
#include "shifts/ShiftEventLink.h"

#include "events/EventController.h"
#include "shifts/ShiftController.h"

namespace vorn {

namespace {
std::string shiftEvent(const Pref& pref) { return events::EventNames::U(pref) + "_shift_"; }

QCoro::Task<void> recheck(ShiftController* shifts) { co_await shifts->checkShiftStatus(true, false); }
}  // namespace

// Both lambdas keep bare pointers, so the three arguments must outlive them.
std::function<void()> linkShiftEvents(events::EventController& ec, const Pref& pref, ShiftController& shifts) {
    ShiftController* c = &shifts;
    const Pref* p = &pref;
    ec.addRegistration([c, p](events::EventController& e) {
        e.listen(shiftEvent(*p), [c](const events::SioEvent& ev) {
            if (ev.data().is_string() && ev.data().get<std::string>() == "SHIFT_UPDATE") recheck(c);
        });
    });
    events::EventController* e = &ec;
    return [e, p]() { e->socket().emitEvent(shiftEvent(*p), Json("SHIFT_UPDATE")); };
}

}  // namespace vorn
