#include "venue/VenueQueries.h"

#include "store/Store.h"

namespace vorn::venue {

std::string phoneDigits(std::string_view tel) {
    std::string out;
    for (char c : tel)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::optional<CustomerObject> isCustomerAvailableInThisPhoneNumber(store::Store& db, std::string_view tel) {
    const std::string wanted = phoneDigits(tel);
    if (wanted.empty()) return std::nullopt;
    // Stored numbers keep the spacing they were typed with, so the comparison is on digits; the last digit
    // narrows the scan to numbers that contain it at all.
    auto candidates = db.query<CustomerObject>().where(store::q::contains(&CustomerObject::tel, std::string(1, wanted.back()))).findAll();
    for (auto& c : candidates)
        if (phoneDigits(c.tel) == wanted) return std::move(c);
    return std::nullopt;
}

std::optional<CustomerObject> getByCustomerIdSync(store::Store& db, const std::optional<std::string>& customerId) {
    if (!customerId || customerId->empty()) return std::nullopt;
    return db.query<CustomerObject>().where(CustomerObjectQueryFilter::customerIdEqualTo(*customerId)).findFirst();
}

QCoro::Task<std::optional<CustomerObject>> getByCustomerId(store::Store& db, std::optional<std::string> customerId) {
    co_return getByCustomerIdSync(db, customerId);
}

}  // namespace vorn::venue
