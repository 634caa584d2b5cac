#pragma once
#include <string>
#include <vector>

#include "record/Codec.h"

namespace vorn {

// A gift voucher as the back office describes it. Vouchers live in the back office and are never stored.
struct Voucher {
    std::string voucherCode;  // a secret of its holder: never logged
    double value = 0;
    int64_t claimed = 0;  // 1 when used up
    std::string cusId;
    std::string updatedAt;
    std::string createdAt;
    int64_t id = 0;

    static const rec::Schema<Voucher>& schema();
    VORN_COPY_WITH(Voucher)
    static Voucher fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<Voucher>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// The back office's record of a voucher sale.
struct TransactionId {
    int64_t voucherId = 0;
    std::string paymentId;  // the record id of the payment record that paid for the voucher
    std::string cusId;
    std::string type;
    std::string flow;
    std::string updatedAt;
    std::string createdAt;
    int64_t id = 0;

    static const rec::Schema<TransactionId>& schema();
    VORN_COPY_WITH(TransactionId)
    static TransactionId fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<TransactionId>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

// The reply to both voucher queries (by customer and by code). Its time, whatever its type, is not read:
// nothing here uses it, and a back office that sends it as a number must not lose the customer's vouchers.
inline constexpr rec::EnvelopeRules kVoucherListReply{.lastUpdated = rec::TimeRule::None, .writeTime = false};
using ListVouchers = rec::Envelope<std::vector<Voucher>, kVoucherListReply>;

// The reply to a voucher sale; "voucherId" holds the whole voucher created.
struct CreateVouchers {
    bool status = false;
    Voucher voucherId;
    TransactionId transactionId;

    static const rec::Schema<CreateVouchers>& schema();
    static CreateVouchers fromJson(const Json& j, const rec::DecodeContext& ctx = {}) { return rec::fromJson<CreateVouchers>(j, ctx); }
    Json toJson() const { return rec::toJson(*this); }
};

}  // namespace vorn
