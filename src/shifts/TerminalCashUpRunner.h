#pragma once
#include "shifts/ShiftController.h"

namespace vorn {

class Navigator;

// The shift controller's drawer counts: opens the terminal cash-up page and waits until it closes.
class TerminalCashUpRunner : public ShiftCashUp {
public:
    explicit TerminalCashUpRunner(Navigator& nav) : nav_(nav) {}
    QCoro::Task<void> cashUp(CashUpStep step) override;
    static Json args(const CashUpStep& step);
    static CashUpStep step(const Json& args);

private:
    Navigator& nav_;
};

}  // namespace vorn
