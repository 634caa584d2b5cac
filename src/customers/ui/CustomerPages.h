#pragma once
#include <functional>

#include "base/Navigator.h"
#include "customers/CustomerServices.h"

namespace vorn::ui {

class RouteTable;

// Adds the customer list, the customer form, the account with its payment dialog and statement, the
// vouchers with their dialogs, and the coupon dialog. The services exist once the program runs; none: the
// page says so.
void registerCustomerPages(RouteTable& routes, Navigator& nav, std::function<CustomerServices*()> services);

}  // namespace vorn::ui
