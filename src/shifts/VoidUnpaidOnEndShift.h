#pragma once
#include <QCoroTask>
#include <optional>
#include <string>

#include "shifts/ShiftServices.h"

namespace vorn {

// The question at a shift end while tickets are unpaid: void them all, end with them, or stay open. Its
// answer is true (stop: the shift stays open) or false (go on to the cash-up).
class VoidUnpaidOnEndShift {
public:
    struct Choice {
        std::string left, right;  // the red-tinted and the green-tinted button
    };
    explicit VoidUnpaidOnEndShift(ShiftServices services) : s_(std::move(services)) {}

    bool endWithUnpaid() const { return endWithUnpaid_; }
    void setEndWithUnpaid(bool on) { endWithUnpaid_ = on; }
    Choice buttons() const;

    // The left button: with the switch off "Yes" voids every unpaid and held ticket (behind "Void Order",
    // each in its own transaction with the reason "end shift trigger") and answers true; with it on,
    // "Proceed With Unpaid" answers false.
    static QCoro::Task<bool> left(ShiftServices s, bool endWithUnpaid);
    // "No" or "Cancel": the shift stays open.
    static bool right() { return true; }

private:
    ShiftServices s_;
    bool endWithUnpaid_ = false;
};

}  // namespace vorn
