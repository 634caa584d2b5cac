#include "kiosk/IdleReturn.h"

#include <cmath>

#include "base/Pref.h"
#include "core/Clock.h"
#include "core/ParseInteger.h"
#include "kiosk/KioskHelpers.h"
#include "kiosk/KioskSettings.h"

namespace vorn {

IdleReturn::~IdleReturn() {
    if (timer_) s_.timers.cancel(timer_);
}

std::chrono::seconds IdleReturn::duration() const {
    const std::optional<int64_t> seconds = parseInteger(s_.pref.get(key::AUTO_BACK_NAV_SELFKIOSK_DURATION));
    return std::chrono::seconds(seconds.value_or(60));
}

void IdleReturn::reset() {
    if (!s_.pref.get(key::AUTO_BACK_NAV_SELFKIOSK)) return;
    if (timer_) s_.timers.cancel(timer_);
    std::weak_ptr<int> alive = alive_;
    timer_ = s_.timers.start(duration(), [this, alive]() {
        if (alive.expired()) return;
        timer_ = 0;
        // Under a dialog or another page the count ends here; the next touch starts a new one.
        if (s_.isCurrent && s_.isCurrent() && s_.backToLanding) s_.backToLanding();
    });
}

bool IdleReturn::kioskEnabled(const KioskHelpers& helpers, const Json& serverPermissions) {
    return helpers.modulePermission(serverPermissions, "ENABLE_KIOSK");
}

OrderPlacedState::OrderPlacedState(Services s, std::string orderNumber, TicketsObject ticket)
    : s_(std::move(s)), orderNumber_(std::move(orderNumber)), ticket_(std::move(ticket)) {}

OrderPlacedState::~OrderPlacedState() {
    if (timer_) s_.timers.cancel(timer_);
}

void OrderPlacedState::start() {
    std::weak_ptr<int> alive = alive_;
    timer_ = s_.timers.start(s_.returnAfter, [this, alive]() {
        if (alive.expired()) return;
        timer_ = 0;
        if (s_.isShown && s_.isShown() && s_.backToLanding) s_.backToLanding();
    });
}

std::string OrderPlacedState::lineOne() const { return s_.pref.get(key::SELF_KIOSK_LINE_ONE); }
std::string OrderPlacedState::lineTwo() const { return s_.pref.get(key::SELF_KIOSK_LINE_TWO_TEXT); }
std::string OrderPlacedState::lineThree() const { return s_.pref.get(key::SELF_KIOSK_LINE_THREE_TEXT); }

std::string OrderPlacedState::readyLine() const {
    if (!ticket_.kioskBufferTime || *ticket_.kioskBufferTime == 0) return {};
    const int64_t left = *ticket_.kioskBufferTime - s_.clock.nowMs();
    const int64_t minutes = left <= 0 ? 0 : static_cast<int64_t>(std::ceil(static_cast<double>(left) / 60000.0));
    if (minutes == 0) return "Your order will be ready in a moment";
    return "Your order will be ready in " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

}  // namespace vorn
