#pragma once
#include <vector>

#include "record/Codec.h"
#include "venue/CustomerObject.h"

namespace vorn {

// The reply of the customer-aggregate request: one customer with its payment records and its tickets.
// The sales records name it with their own types (`BasicCustomerAggregation<PaymentRecordObject,
// TicketsObject>`); each element type is a record kind.
template <class Payment, class Ticket>
struct BasicCustomerAggregation {
    bool status = false;
    std::vector<Payment> all_transaction;  // none: an empty list
    std::vector<Ticket> alltickets;
    CustomerObject data;

    static const rec::Schema<BasicCustomerAggregation>& schema() {
        using T = BasicCustomerAggregation;
        static const rec::Schema<T> s("CustomerAggragationRoot", "", rec::IdKind::Own,
                                      {
                                          VORN_FIELD(T, status).json("status"),
                                          VORN_FIELD(T, all_transaction).json("all_transaction").optional(),
                                          VORN_FIELD(T, alltickets).json("alltickets").optional(),
                                          VORN_FIELD(T, data).json("data"),
                                      });
        return s;
    }
    // Throws rec::DecodeError: a bad element fails the whole reply.
    static BasicCustomerAggregation fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<BasicCustomerAggregation>(j, ctx);
    }
    Json toJson() const { return rec::toJson(*this); }
};

// Parses the reply text; a failure anywhere is logged and fails the whole reply.
template <class Payment, class Ticket>
Result<BasicCustomerAggregation<Payment, Ticket>> customerAggregationFromJson(std::string_view text) {
    return rec::decodeReply<BasicCustomerAggregation<Payment, Ticket>>(text);
}

}  // namespace vorn
