#pragma once
#include <optional>
#include <string>

#include "record/Codec.h"
#include "store/Cond.h"

namespace vorn {

// A loyalty offer: after `rule_count` units of the `rule_set` products a customer gets a reward product free.
struct CustomerPromotions {
    // The back office's id when the download carries one (so a later download replaces the stored copy),
    // else assigned by the database. Free lines record it as their customer-promotion id.
    std::optional<int64_t> idd;
    std::optional<std::string> rule_set;  // product ids joined by "," without blanks
    std::optional<int64_t> rule_count;
    std::optional<std::string> result_set;
    std::optional<int64_t> result_count;
    bool enabled = false;
    bool is_delete = false;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<rec::DateTime> expirydate;

    static const rec::Schema<CustomerPromotions>& schema();
    VORN_COPY_WITH(CustomerPromotions)
    static CustomerPromotions fromJson(const Json& j, const rec::DecodeContext& ctx = {}) {
        return rec::fromJson<CustomerPromotions>(j, ctx);
    }
};

using CustomerPromotionsDownSync = rec::OptionalDataRoot<CustomerPromotions>;
Result<CustomerPromotionsDownSync> customerPromotionsDownSyncFromJson(std::string_view text);

struct CustomerPromotionsQueryFilter {
    static store::Cond is_deleteEqualTo() { return store::q::eq(&CustomerPromotions::is_delete, false); }
    static store::Cond enabledEqualTo() { return store::q::eq(&CustomerPromotions::enabled, true); }
};

}  // namespace vorn
