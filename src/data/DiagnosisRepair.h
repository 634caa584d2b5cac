#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "data/OrderModel.h"
#include "record/Value.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerObject.h"

namespace vorn {

class Clock;
class DatabaseController;
class IdSource;
class Pref;

// A corrected copy of one ticket sent by support: the ticket, its cart lines, its payment records and,
// when it has one, its customer.
struct DiagnosisPatch {
    TicketsObject ticket;
    std::vector<OrderModel> lines;
    std::optional<CustomerObject> customer;
    std::vector<PaymentRecordObject> payments;
    // {"tickets", "orders", "paymentRecord", "customer" (null or absent: none)}; the error names the part
    // that is missing or unreadable.
    static Result<DiagnosisPatch> fromJson(const Json& request);
};

// Support's view of one ticket and its repair. The view goes over a channel that every terminal of the
// account hears, so it carries the ticket's records but no personal data of its customer. The repair is
// one transaction: the old ticket or the corrected one, never part of each; every record it writes gets a
// fresh change stamp, waits for upload and goes to the other terminals, so they do not keep the old copy.
class DiagnosisRepair {
public:
    DiagnosisRepair(DatabaseController& data, IdSource& ids, const Pref& pref, const Clock& clock)
        : data_(data), ids_(ids), pref_(pref), clock_(clock) {}

    // {"tickets": ticket or null, "customer": {"id", "customer_id"} or null, "paymentRecordsByTicketId": [...],
    // "getOrders": [cart lines]}.
    Json wholeTicket(const std::string& ticketId);
    // Lines and modifier rows are only rewritten, never added; a customer only when it is stored here.
    // Refused, writing nothing, for a ticket this terminal holds open (its screen would write it back).
    Status apply(DiagnosisPatch patch);

private:
    DatabaseController& data_;
    IdSource& ids_;
    const Pref& pref_;
    const Clock& clock_;
};

}  // namespace vorn
