#pragma once
#include <functional>

namespace vorn {

class Pref;
class ShiftController;
namespace events {
class EventController;
}

// The shift-change notice between the terminals of one account: "SHIFT_UPDATE" on the account's
// "<account>_shift_" event. Hearing it, a terminal checks the shift again (an open shift closes its shift
// page). Registers the listener with the event controller and answers the sender of the notice.
std::function<void()> linkShiftEvents(events::EventController& events, const Pref& pref, ShiftController& shifts);

}  // namespace vorn
