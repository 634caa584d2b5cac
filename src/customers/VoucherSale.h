#pragma once
#include "shared/VoucherController.h"
#include "terminals/PaymentRecorder.h"

namespace vorn {

struct CustomerServices;

// The voucher sale's screens: the customer form as a picker, the voucher's payment dialog, the print.
class VoucherSale : public VoucherSalePort {
public:
    explicit VoucherSale(CustomerServices& s) : s_(s) {}
    QCoro::Task<std::optional<CustomerObject>> pickCustomer() override;
    QCoro::Task<std::optional<Paid>> takePayment(std::optional<std::string> customerId) override;
    void printVoucher(const Voucher& voucher) override;

    // A voucher sale's card payment that the recovery learnt was taken: booked once with its voucher, which
    // is then created (and printed) without waiting for it.
    static QCoro::Task<Status> bookCardSale(VoucherController& vouchers, VoucherSaleTicket sale, double amount);

private:
    CustomerServices& s_;
};

}  // namespace vorn
