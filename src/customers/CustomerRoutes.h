#pragma once
#include <QString>

// The route names of the customer screens.
namespace vorn::routes {
inline const QString kCustomer = QStringLiteral("/customer");
// Args (all optional) {"customerId", "name", "isPicker" (or "picker"), "orderType"}. Answers -1 for an
// empty name; as a picker the stored customer's JSON form; without a customer id the new id.
inline const QString kAddCustomer = QStringLiteral("/addcustomer");
// Args {"customerId"}: the customer's account.
inline const QString kCustomerTransactions = QStringLiteral("/customer/transactions");
// Args {"customerId", "isPicker"}: the customer's vouchers; as a picker answers the tapped code.
inline const QString kVouchers = QStringLiteral("/customer/vouchers");
// The voucher-code dialog: answers the code (text) or nothing.
inline const QString kVoucherCode = QStringLiteral("/customer/voucher-code");
// Args {"coupons": [coupon JSON]}: answers the chosen coupon's JSON or nothing.
inline const QString kCouponDialog = QStringLiteral("/customer/coupons");
}  // namespace vorn::routes

// The customer area's own pages and dialogs.
namespace vorn::customerroutes {
// Args {"customer", "records", "amountToPay"}.
inline const QString kStatement = QStringLiteral("/customer/statement");
// Args {"customerId", "tickets": [ticket JSON]}: answers the new credit balance or nothing.
inline const QString kAccountPayment = QStringLiteral("/customer/account-payment");
// Args {"text"}: customers for the voucher dialog; answers a customer id or nothing.
inline const QString kVoucherCustomer = QStringLiteral("/customer/voucher-customer");
}  // namespace vorn::customerroutes
