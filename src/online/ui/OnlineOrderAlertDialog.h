#pragma once
#include "base/Navigator.h"
#include "online/OnlineOrderAlertState.h"
#include "online/ui/OnlineBackdrop.h"

class QLabel;
class QPushButton;

namespace vorn::ui {

// The new-order alert: who ordered, how, what it comes to, and View Order, Accept and Reject.
class OnlineOrderAlertDialog : public OnlineBackdrop {
    Q_OBJECT
public:
    OnlineOrderAlertDialog(OnlineScreenServices& s, const RouteEntry& e, QWidget* parent = nullptr);
    OnlineOrderAlertState& state() { return state_; }
    QLabel* totalLabel() const { return total_; }

private:
    void refresh();
    OnlineOrderAlertState state_;
    QLabel* total_;
    QPushButton* accept_;
    QPushButton* reject_;
    QPushButton* view_;
};

}  // namespace vorn::ui
