#pragma once
#include <QCoroTask>
#include <string>
#include <vector>

namespace vorn {

// Money owed to or by a customer that only this terminal's settings remember: a card refund the card
// terminal did not confirm, a paid voucher the back office has not created, a voucher claim it has not
// answered, a web checkout not yet seen paid. Erasing the settings (or the tickets they belong to) would
// lose it.
struct OpenMoney {
    std::string what;    // "a card refund of $12.00 on ticket T-9 that the card terminal did not confirm"
    std::string settle;  // what staff do to settle it
};

// Set by the shell, which knows the payments and the vouchers; none: nothing of the kind is kept.
class OpenMoneyPort {
public:
    virtual ~OpenMoneyPort() = default;
    // Settles what needs nobody first (the waiting vouchers and claims sent again, the open checkouts asked
    // once more), then answers what is still open.
    virtual QCoro::Task<std::vector<OpenMoney>> settleOpenMoney() = 0;
};

}  // namespace vorn
