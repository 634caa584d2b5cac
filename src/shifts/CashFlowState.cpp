/*
 * Collects a typed cash amount without checking it, and leaves the tests to save, which builds the
 * answer.
 */
#include "shifts/CashFlowState.h"

#include "core/Money.h"
#include "shifts/CashCount.h"

namespace vorn {

void CashFlowState::key(const std::string& key) { amount_ = CashCount::applyKey(amount_, key); }

std::optional<Json> CashFlowState::save(std::string* message) const {
    if (amount_.empty()) {
        if (message) *message = "Enter a value";
        return std::nullopt;
    }
    // amountCents would accept a minus, so it is stopped here; kind_ alone says which way the cash
    // goes.
    const std::optional<int64_t> cents = amount_[0] == '-' ? std::nullopt : CashCount::amountCents(amount_);
    if (!cents || *cents > kMaxEnteredCents) {
        if (message) *message = "Enter a valid value";
        return std::nullopt;
    }
    return Json{{"amount", *cents}, {"reason", reason}, {"kind", kind_}};
}

}  // namespace vorn
