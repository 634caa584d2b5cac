#pragma once
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "venue/CustomerAggragationRoot.h"

namespace vorn {

// The customer-aggregate reply with the sales records it carries.
using CustomerAggragationRoot = BasicCustomerAggregation<PaymentRecordObject, TicketsObject>;

inline Result<CustomerAggragationRoot> customerAggragationRootFromJson(std::string_view text) {
    return customerAggregationFromJson<PaymentRecordObject, TicketsObject>(text);
}

}  // namespace vorn
