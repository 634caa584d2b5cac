#pragma once
#include "base/Navigator.h"
#include "online/OnlineOrderReminderState.h"
#include "online/ui/OnlineBackdrop.h"

namespace vorn::ui {

// "You have pending online orders": over a dimmed screen, with the way to the online orders screen. A
// tap beside it closes it.
class OnlineOrderReminder : public OnlineBackdrop {
    Q_OBJECT
public:
    OnlineOrderReminder(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    OnlineOrderReminderState& state() { return state_; }

private:
    OnlineOrderReminderState state_;
};

}  // namespace vorn::ui
