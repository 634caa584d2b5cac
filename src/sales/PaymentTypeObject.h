#pragma once
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A payment type set up in the back office and offered at the terminals as a tender.
struct PaymentTypeObject {
    int64_t id = 0;
    int64_t userId = 0;
    std::string name;
    std::string color;
    int64_t isDelete = 0;  // 0 live
    int64_t isPos = 1;     // 1 offered at the terminals
    std::string createdAt;
    std::string updatedAt;

    static const rec::Schema<PaymentTypeObject>& schema();
    VORN_COPY_WITH(PaymentTypeObject)
    static PaymentTypeObject fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<PaymentTypeObject>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

using PaymentTypesResponseRoot = rec::DownloadRoot<PaymentTypeObject>;
Result<PaymentTypesResponseRoot> paymentTypesResponseRootFromJson(std::string_view text);

struct PaymentTypeObjectQueryFilter {
    static store::Cond isDeleteEqualTo() { return store::q::eq(&PaymentTypeObject::isDelete, int64_t{0}); }
    static store::Cond isPosEqualTo() { return store::q::eq(&PaymentTypeObject::isPos, int64_t{1}); }
};

}  // namespace vorn
