#pragma once
#include <vector>

#include "shifts/ShiftController.h"

namespace vorn {

class Dialogs;

// Stands in for the drawer counts until the cash-up screens exist: each step is logged and kept, and the
// person is told that no count was taken.
class RecordedCashUp : public ShiftCashUp {
public:
    explicit RecordedCashUp(Dialogs& dialogs) : dialogs_(dialogs) {}
    QCoro::Task<void> cashUp(CashUpStep step) override;
    const std::vector<CashUpStep>& steps() const { return steps_; }

private:
    Dialogs& dialogs_;
    std::vector<CashUpStep> steps_;
};

}  // namespace vorn
