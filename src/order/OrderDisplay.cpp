/*
 * Passes the order session's customer display calls straight on to the shared sender, without
 * keeping, changing or checking anything on the way.
 */
#include "order/OrderDisplay.h"

#include "shared/CustomerDisplaySender.h"

namespace vorn {

void OrderDisplay::fireCustomerDisplay(const Json& orders) { sender_.fireCustomerDisplay(orders); }

void OrderDisplay::fireCart(const Json& orders, const DisplayTotals& totals) { sender_.fireCustomerDisplay(orders, totals); }

void OrderDisplay::sendAlertToCustomerDisplay(const std::string& text) { sender_.sendAlertToCustomerDisplay(text); }

}  // namespace vorn
