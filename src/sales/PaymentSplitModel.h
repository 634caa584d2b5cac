#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"

namespace vorn {

// One part of a split bill, as the payment screen makes it; the data service stores, lists and relays it.
struct PaymentSplitModel {
    std::optional<int64_t> id;
    double total_value = 0;     // the bill's total
    double splitted_value = 0;  // this part's amount
    int64_t split_count = 0;    // the number of parts
    bool paid = false;
    std::string ticket_id;
    bool selected = false;

    static const rec::Schema<PaymentSplitModel>& schema();
    static PaymentSplitModel fromJson(const Json& j) { return rec::fromJson<PaymentSplitModel>(j); }
    Json toJson() const { return rec::toJson(*this); }
};

}  // namespace vorn
