#pragma once
#include <string>

#include "record/Codec.h"

namespace vorn {

// A cash movement at the till in a collection of its own. The collection is opened with the others, but
// cash movements are recorded as payment records; this kind has only its JSON writer and stored face.
struct CashInRecordObject {
    int64_t id = 0;
    std::string recordId;
    std::string name;
    double amount = 0;
    std::string ticketId;
    int64_t terminalId = 0;
    int64_t userId = 0;
    int64_t date = 0;
    std::string createdAt;
    std::string updatedAt;
    std::string customerId;
    int64_t credit = 0;
    int64_t refund = 0;
    int64_t isSync = 0;
    int64_t staffId = 0;
    std::string reason;

    static const rec::Schema<CashInRecordObject>& schema();
    VORN_COPY_WITH(CashInRecordObject)
    Json toJson() const { return rec::toJson(*this); }
};

}  // namespace vorn
