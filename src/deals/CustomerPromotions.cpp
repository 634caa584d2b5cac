/*
 * Reads the loyalty offers of a customer-promotion download. The table in schema() names the keys
 * to read, and numberOne() replaces the normal reading of the two flags, so a missing or null flag
 * also ends up false. The members other than those flags are optional and tell an absent value
 * from a zero.
 */
#include "deals/CustomerPromotions.h"

#include "deals/DealRoots.h"

namespace vorn {

namespace {
// The back office marks these flags with the number 1; true, "1" and anything else read as off.
rec::Value numberOne(const Json* m) { return m && m->is_number() && m->get<double>() == 1.0; }
}  // namespace

const rec::Schema<CustomerPromotions>& CustomerPromotions::schema() {
    using T = CustomerPromotions;
    // The keys are given with readKeys() and the struct has no toJson(), as these records are only
    // read. The member idd takes its value from the key "id", so the two names must not be aligned
    // by mistake.
    static const rec::Schema<T> s("CustomerPromotions", "idd", rec::IdKind::Local,
                                  {
                                      VORN_FIELD(T, idd).readKeys({"id"}),
                                      VORN_FIELD(T, rule_set).readKeys({"rule_set"}),
                                      VORN_FIELD(T, rule_count).readKeys({"rule_count"}),
                                      VORN_FIELD(T, result_set).readKeys({"result_set"}),
                                      VORN_FIELD(T, result_count).readKeys({"result_count"}),
                                      VORN_FIELD(T, enabled).readKeys({"enabled"}).readWith(numberOne),
                                      VORN_FIELD(T, is_delete).readKeys({"is_delete"}).readWith(numberOne),
                                      VORN_FIELD(T, name).readKeys({"name"}),
                                      VORN_FIELD(T, description).readKeys({"description"}),
                                      VORN_FIELD(T, expirydate).readKeys({"expirydate"}),
                                  },
                                  {}, deals::kLooseRoot);
    return s;
}

// The optional-data form is used because a reply may come without its data list, which plain list
// decoding would not express.
Result<CustomerPromotionsDownSync> customerPromotionsDownSyncFromJson(std::string_view text) {
    return rec::decodeOptionalDataRoot<CustomerPromotions>(text);
}

}  // namespace vorn
