#include "customers/VoucherSale.h"

#include "base/Navigator.h"
#include "customers/CustomerRoutes.h"
#include "customers/CustomerServices.h"
#include "order/OrderRoutes.h"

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
    QString route = customerroutes::kVoucherPayment;
    Json args{{"customerId", customerId ? Json(*customerId) : Json(nullptr)}};
    RouteResult r = co_await nav.push(route, args);
    if (!r || !r->is_object() || !r->value("amount", Json()).is_number() || !r->value("tender", Json()).is_string()) co_return std::nullopt;
    Paid p;
    p.amount = (*r)["amount"].get<double>();
    p.tender = (*r)["tender"].get<std::string>();
    co_return p;
}

void VoucherSale::printVoucher(const Voucher& voucher) { s_.printing.printVoucher(voucher); }

}  // namespace vorn
