#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

namespace store {
class Store;
}

// One movement of money: a tender, a refund, a cash in or out, a voucher sale, an account entry.
struct PaymentRecordObject {
    static constexpr bool kReceivedByKey = true;  // identity: its text key, not the id
    std::optional<int64_t> id;
    std::string recordId;
    std::string name;  // the tender or method; "CashInRecord" for cash in and out
    double amount = 0;
    std::optional<std::string> ticketId;
    int64_t terminalId = 0;
    int64_t userId = 0;
    std::optional<int64_t> date;
    std::optional<std::string> createdAt;
    std::optional<std::string> updatedAt;
    std::optional<std::string> customerId;
    int64_t credit = 0;
    int64_t refund = 0;
    int64_t isSync = 0;
    std::optional<int64_t> staffId;
    std::string reason;
    bool trainingMode = false;
    std::optional<double> cashOut;

    static const rec::Schema<PaymentRecordObject>& schema();
    VORN_COPY_WITH(PaymentRecordObject)
    static PaymentRecordObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<PaymentRecordObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }

    // Cash put into or taken out of the drawer. The "3234" prefix alone is no proof: a terminal whose id
    // begins with those digits makes tenders with the same prefix, so the name must say so too.
    bool isCashMovement() const;
    bool isVoucherSale() const { return recordId.starts_with("VA"); }
};

using PaymentRecordModel = rec::DownloadRoot<PaymentRecordObject>;
Result<PaymentRecordModel> paymentRecordModelFromJson(std::string_view text);

struct PaymentRecordObjectByIndex {
    static std::optional<PaymentRecordObject> getByRecordIdSync(store::Store& db, const std::string& recordId);
};

struct PaymentRecordObjectQueryFilter {
    static store::Cond ticketIdEqualTo(const std::string& v) { return store::q::eq(&PaymentRecordObject::ticketId, v); }
    static store::Cond customerIdEqualTo(const std::string& v) { return store::q::eq(&PaymentRecordObject::customerId, v); }
    static store::Cond isSyncEqualTo() { return store::q::eq(&PaymentRecordObject::isSync, int64_t{0}); }
    static store::Cond dateGreaterThan(int64_t v) { return store::q::gt(&PaymentRecordObject::date, v); }
    static store::Cond dateBetween(int64_t lo, int64_t hi) { return store::q::between(&PaymentRecordObject::date, lo, hi); }
    // The cash movements (cash in and cash out): the "3234" prefix together with their name, see
    // PaymentRecordObject::isCashMovement.
    static store::Cond recordIdStartsWith();
    static store::Cond trainingModeEqualTo() { return store::q::eq(&PaymentRecordObject::trainingMode, true); }
};

}  // namespace vorn
