#pragma once
#include <optional>
#include <string>

#include "record/Value.h"

namespace vorn {

// The cash dialog: an amount typed on its keypad, a reason, and which way the cash goes.
class CashFlowState {
public:
    explicit CashFlowState(std::string kind) : kind_(kind == "CASHOUT" ? "CASHOUT" : "CASHIN") {}
    const std::string& kind() const { return kind_; }
    void setKind(const std::string& kind) { kind_ = kind == "CASHOUT" ? "CASHOUT" : "CASHIN"; }
    std::string title() const { return kind_ == "CASHOUT" ? "Cashout" : "Cashin"; }
    const std::string& amount() const { return amount_; }
    std::string reason;
    // A keypad key other than "Save".
    void key(const std::string& key);
    // The answer {"amount": cents, "reason", "kind"}, or what is wrong with the amount.
    std::optional<Json> save(std::string* message) const;

private:
    std::string kind_;
    std::string amount_;
};

}  // namespace vorn
