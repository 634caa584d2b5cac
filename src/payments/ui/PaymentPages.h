#pragma once
#include "payments/PaymentServices.h"

namespace vorn::ui {

class RouteTable;

// Adds the payment screen ("/payment") to the window's routes. The services are copied: the program's
// part is asked for each time a page opens.
void registerPaymentPages(RouteTable& routes, const PaymentServices& services);

}  // namespace vorn::ui
