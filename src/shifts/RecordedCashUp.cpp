/*
 * Answers a drawer count step by keeping it in memory, logging it and showing a toast.
 */
#include "shifts/RecordedCashUp.h"

#include "base/Dialogs.h"
#include "core/Log.h"

namespace vorn {

QCoro::Task<void> RecordedCashUp::cashUp(CashUpStep step) {
    steps_.push_back(step);
    // A step may come without a shift id, which is then logged as "?".
    Log::info(QStringLiteral("shifts"), QString::fromStdString("drawer count step " + shiftTypeText(step.type) + " of shift " +
                                                               (step.shiftId ? std::to_string(*step.shiftId) : std::string("?")) +
                                                               " recorded; the count screens are not part of this build"));
    dialogs_.toast(step.type == ShiftType::START
                       ? "Shift started. Count the float in the drawer: the float count screen is not available yet."
                       : "Count the drawer: the cash-up screen is not available yet.",
                   5);
    // Nothing is awaited here; co_return makes this a coroutine whose task is already finished
    // when the caller awaits it, so the shift start or end goes straight on.
    co_return;
}

}  // namespace vorn
