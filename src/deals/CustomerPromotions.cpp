#include "deals/CustomerPromotions.h"

#include "deals/DealRoots.h"

namespace vorn {

using rec::field;

namespace {
// The back office marks these flags with the number 1; true, "1" and anything else read as off.
rec::Value numberOne(const Json* m) { return m && m->is_number() && m->get<double>() == 1.0; }
}  // namespace

const rec::Schema<CustomerPromotions>& CustomerPromotions::schema() {
    using T = CustomerPromotions;
    static const rec::Schema<T> s("CustomerPromotions", "idd", rec::IdKind::Local,
                                  {
                                      field(&T::idd, "idd").readKeys({"id"}),
                                      field(&T::rule_set, "rule_set").readKeys({"rule_set"}),
                                      field(&T::rule_count, "rule_count").readKeys({"rule_count"}),
                                      field(&T::result_set, "result_set").readKeys({"result_set"}),
                                      field(&T::result_count, "result_count").readKeys({"result_count"}),
                                      field(&T::enabled, "enabled").readKeys({"enabled"}).readWith(numberOne),
                                      field(&T::is_delete, "is_delete").readKeys({"is_delete"}).readWith(numberOne),
                                      field(&T::name, "name").readKeys({"name"}),
                                      field(&T::description, "description").readKeys({"description"}),
                                      field(&T::expirydate, "expirydate").readKeys({"expirydate"}),
                                  },
                                  {}, deals::kLooseRoot);
    return s;
}

Result<CustomerPromotionsDownSync> customerPromotionsDownSyncFromJson(std::string_view text) {
    return rec::decodeOptionalDataRoot<CustomerPromotions>(text);
}

}  // namespace vorn
