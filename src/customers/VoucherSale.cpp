#include "customers/VoucherSale.h"

#include "base/Navigator.h"
#include "customers/CustomerRoutes.h"
#include "customers/CustomerServices.h"
#include "order/OrderRoutes.h"
#include "payments/PaymentRoutes.h"

namespace vorn {

QCoro::Task<std::optional<CustomerObject>> VoucherSale::pickCustomer() {
    Navigator& nav = s_.nav;
    QString route = routes::kCustomerSelect;
    Json args = Json::object();
    RouteResult r = co_await nav.push(route, args);
    if (!r || !r->is_object()) co_return std::nullopt;
    try {
        co_return CustomerObject::fromJson(*r);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<VoucherSalePort::Paid>> VoucherSale::takePayment(std::optional<std::string> customerId) {
    Navigator& nav = s_.nav;
    // The payment flow screen takes the money as a ticket's tender would: card through the terminal with its
    // recovery record, cash with the drawer; it answers what was taken, by which tender, for whom.
    QString route = routes::kPaymentFlow;
    Json args{{"customerId", customerId ? Json(*customerId) : Json(nullptr)}};
    RouteResult r = co_await nav.push(route, args);
    if (!r || !r->is_object() || !r->value("amount", Json()).is_number() || !r->value("paymentType", Json()).is_string())
        co_return std::nullopt;
    Paid p;
    p.amount = (*r)["amount"].get<double>();
    p.tender = (*r)["paymentType"].get<std::string>();
    if (const Json who = r->value("customerId", Json()); who.is_string()) p.customerId = who.get<std::string>();
    if (const Json id = r->value("paymentId", Json()); id.is_string()) p.paymentId = id.get<std::string>();
    co_return p;
}

namespace {
QCoro::Task<void> createWaiting(VoucherController* vouchers) {
    const int created = co_await vouchers->retryPending();
    (void)created;  // each one printed as it is created; the rest waits for the next try
}
}  // namespace

QCoro::Task<Status> VoucherSale::bookCardSale(VoucherController& vouchers, VoucherSaleTicket sale, double amount) {
    std::optional<std::string> buyer;
    if (!sale.customerId.empty()) buyer = sale.customerId;
    std::string tender = "EFTPOS";
    Result<std::optional<PendingVoucher>> booked = co_await vouchers.bookPaidSale(sale.paymentId, amount, buyer, tender);
    if (!booked) co_return booked.error();
    if (*booked) createWaiting(&vouchers);
    co_return Status{};
}

void VoucherSale::printVoucher(const Voucher& voucher) { s_.printing.printVoucher(voucher); }

}  // namespace vorn
