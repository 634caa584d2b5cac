#include "sales/VoucherMessages.h"

namespace vorn {


const rec::Schema<Voucher>& Voucher::schema() {
    using V = Voucher;
    // The replies carry no "lastUpdatedTime".
    static const rec::Schema<V> s("Voucher", "id", rec::IdKind::Own,
                                  {
                                      VORN_FIELD(V, voucherCode).json("voucher_code"),
                                      VORN_FIELD(V, value).json("value"),
                                      VORN_FIELD(V, claimed).json("claimed"),
                                      VORN_FIELD(V, cusId).json("cus_id"),
                                      VORN_FIELD(V, updatedAt).json("updated_at"),
                                      VORN_FIELD(V, createdAt).json("created_at"),
                                      VORN_FIELD(V, id).json("id"),
                                  },
                                  {}, rec::RootRules{.lastUpdatedOptional = true});
    return s;
}

const rec::Schema<TransactionId>& TransactionId::schema() {
    using X = TransactionId;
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

namespace {

bool readStatus(const Json& j, const char* what) {
    if (!j.is_object()) throw rec::DecodeError(what, "", "expected an object, got " + rec::jsonTypeName(j));
    auto st = j.find("status");
    if (st == j.end() || !st->is_boolean())
        throw rec::DecodeError(what, "", "\"status\": expected boolean");
    return st->get<bool>();
}

const Json& member(const Json& j, const char* key, const char* what) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_object())
        throw rec::DecodeError(what, "", std::string("\"") + key + "\": expected an object");
    return *it;
}

}  // namespace

ListVouchers ListVouchers::fromJson(const Json& j) {
    auto root = rec::rootFromJson<Voucher>(j);
    return ListVouchers{*root.status, std::move(root.data)};
}

Json ListVouchers::toJson() const {
    Json arr = Json::array();
    for (const auto& v : data) arr.push_back(v.toJson());
    return Json{{"status", status}, {"data", std::move(arr)}};
}

CreateVouchers CreateVouchers::fromJson(const Json& j) {
    CreateVouchers c;
    c.status = readStatus(j, "CreateVouchers");
    c.voucherId = Voucher::fromJson(member(j, "voucherId", "CreateVouchers"));
    c.transactionId = TransactionId::fromJson(member(j, "transactionId", "CreateVouchers"));
    return c;
}

Json CreateVouchers::toJson() const {
    return Json{{"status", status}, {"voucherId", voucherId.toJson()}, {"transactionId", transactionId.toJson()}};
}

}  // namespace vorn
