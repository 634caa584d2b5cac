#pragma once
#include "shared/VoucherController.h"

namespace vorn {

struct CustomerServices;

// The voucher sale's screens: the customer form as a picker, the voucher's payment dialog, the print.
class VoucherSale : public VoucherSalePort {
public:
    explicit VoucherSale(CustomerServices& s) : s_(s) {}
    QCoro::Task<std::optional<CustomerObject>> pickCustomer() override;
    QCoro::Task<std::optional<Paid>> takePayment(std::optional<std::string> customerId) override;
    void printVoucher(const Voucher& voucher) override;

private:
    CustomerServices& s_;
};

}  // namespace vorn
