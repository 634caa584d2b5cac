#pragma once
// The money only this terminal's settings remember, as a sign-out or an erase asks about it: the card
// refunds the card terminal did not confirm, the paid vouchers the back office has not created, the voucher
// claims it has not answered and the Razorpay checkouts not seen paid.
//
//   OpenMoneyChecks money({pref, data, &operations, &vouchers, &razorpay});
//   sync.setOpenMoney(&money);   // a sign-out is refused while any is open, each named with its remedy
#include "sync/OpenMoney.h"

namespace vorn {

class DatabaseController;
class OperationsController;
class RazorpayController;
class VoucherController;

class OpenMoneyChecks : public OpenMoneyPort {
public:
    struct Services {
        DatabaseController& data;
        OperationsController* refunds = nullptr;  // none: no card refund is kept here
        VoucherController* vouchers = nullptr;    // none: no voucher is sold or claimed here
        RazorpayController* razorpay = nullptr;   // none: no Razorpay checkout is kept here
    };
    explicit OpenMoneyChecks(Services s) : s_(s) {}

    // The vouchers and claims are sent again and the checkouts asked once more; a card refund needs the
    // card terminal and staff, so it is only named.
    QCoro::Task<std::vector<OpenMoney>> settleOpenMoney() override;

private:
    Services s_;
};

}  // namespace vorn
