#pragma once
// The card refunds the terminal did not confirm: one row each with its ticket, amount, reference and
// time, and a key that checks it with the card terminal.
#include <QWidget>
#include <memory>

#include "base/Navigator.h"
#include "payments/UnconfirmedRefundsState.h"

class QLabel;
class QVBoxLayout;

namespace vorn {
class Clock;
}

namespace vorn::ui {

class UnconfirmedRefundsPage : public QWidget {
    Q_OBJECT
public:
    UnconfirmedRefundsPage(OperationsController& ops, Navigator& nav, const Clock& clock, int routeId, QWidget* parent = nullptr);
    UnconfirmedRefundsState& state() { return *state_; }

private:
    void redraw();
    std::unique_ptr<UnconfirmedRefundsState> state_;
    const Clock& clock_;
    QVBoxLayout* rows_;
    QLabel* empty_;
};

}  // namespace vorn::ui
