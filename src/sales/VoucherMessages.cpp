/*
 * Ties the members of the voucher messages to the JSON keys the back office uses. Each schema is a
 * function-local static, built on the first call and shared afterwards, and the fromJson and
 * toJson of its type work from it. A changed key here changes what is read and what is written
 * alike.
 */
#include "sales/VoucherMessages.h"

namespace vorn {

const rec::Schema<Voucher>& Voucher::schema() {
    using V = Voucher;
    // The keys are in snake case while the members are in camel case, so each name is spelled out.
    // VoucherApi::list decodes every entry through this table.
    static const rec::Schema<V> s("Voucher", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(V, voucherCode).json("voucher_code"),
                                      VORN_FIELD(V, value).json("value"),
                                      VORN_FIELD(V, claimed).json("claimed"),
                                      VORN_FIELD(V, cusId).json("cus_id"),
                                      VORN_FIELD(V, updatedAt).json("updated_at"),
                                      VORN_FIELD(V, createdAt).json("created_at"),
                                      VORN_FIELD(V, id).json("id"),
                                  });
    return s;
}

const rec::Schema<TransactionId>& TransactionId::schema() {
    using X = TransactionId;
    // Here "voucher_id" is a plain number, unlike the "voucherId" of CreateVouchers, which holds
    // an object.
    static const rec::Schema<X> s("TransactionId", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(X, voucherId).json("voucher_id"),
                                      VORN_FIELD(X, paymentId).json("payment_id"),
                                      VORN_FIELD(X, cusId).json("cus_id"),
                                      VORN_FIELD(X, type).json("type"),
                                      VORN_FIELD(X, flow).json("flow"),
                                      VORN_FIELD(X, updatedAt).json("updated_at"),
                                      VORN_FIELD(X, createdAt).json("created_at"),
                                      VORN_FIELD(X, id).json("id"),
                                  });
    return s;
}

const rec::Schema<CreateVouchers>& CreateVouchers::schema() {
    using C = CreateVouchers;
    // The outer keys are in camel case, but the voucher and the transaction inside have snake-case
    // keys of their own. The reply has no id member, hence the empty id name.
    static const rec::Schema<C> s("CreateVouchers", "", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(C, status).json("status"),
                                      VORN_FIELD(C, voucherId).json("voucherId"),
                                      VORN_FIELD(C, transactionId).json("transactionId"),
                                  });
    return s;
}

}  // namespace vorn
