#pragma once
#include <QCoroTask>
#include <optional>
#include <string>

#include "venue/CustomerObject.h"

namespace vorn::store {
class Store;
}

namespace vorn::venue {

// The digits of a telephone number as typed or stored ("+44 (0)20-7946 0958" -> "4402079460958").
std::string phoneDigits(std::string_view tel);

// The first customer, in id order, whose stored number has the same digits as `tel`. The number is never
// a pattern: "*" or "?" are not digits and match nothing by themselves. A number without digits matches
// no one. Deleted customers are found too, so a number cannot be taken twice.
std::optional<CustomerObject> isCustomerAvailableInThisPhoneNumber(store::Store& db, std::string_view tel);

// The stored customer with exactly this `customerId` (letter case counts); none for no or an empty id.
std::optional<CustomerObject> getByCustomerIdSync(store::Store& db, const std::optional<std::string>& customerId);
QCoro::Task<std::optional<CustomerObject>> getByCustomerId(store::Store& db, std::optional<std::string> customerId);

}  // namespace vorn::venue
