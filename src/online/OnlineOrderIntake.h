#pragma once
#include <QCoroTask>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/OnlineOrderHelper.h"
#include "record/Value.h"

namespace vorn {

class DatabaseController;
class Navigator;
class OnlineOrderController;
class Pref;

// Where online orders come in: the event channel's "ORDER_EMITTED" push and the pending-order poll. The
// settings decide which are accepted without asking; the rest wait in the pending list for staff.
class OnlineOrderIntake {
public:
    struct Services {
        const Pref& pref;
        DatabaseController& data;
        OnlineOrderHelper& helper;
        OnlineOrderController& orders;
        std::function<void()> playSound;  // the new-order chime
        // The new-order alert for a push left for staff ({"data": order}); none: the pending list only.
        std::function<void(const Json& event)> showAlert;
    };
    explicit OnlineOrderIntake(Services s) : s_(std::move(s)) {}

    // One push: {"data": order}. Only the order's id is taken from it; an order accepted automatically is
    // fetched from the back office first. None when the push was skipped or left for staff.
    QCoro::Task<std::optional<Acceptance>> orderEmitted(Json payload);
    // The poll with "AUTO_ACCEPT_ORDER" on: today's pending orders, accepted one after the other.
    QCoro::Task<std::vector<Acceptance>> acceptPending();

private:
    Services s_;
};

// The ready-time dialog through the navigator.
QCoro::Task<std::optional<AcceptResult>> askReadyTime(Navigator* nav, QTimeZone zone);

}  // namespace vorn
