#pragma once
#include <vector>

#include "core/Money.h"
#include "data/OrderModel.h"

namespace vorn {

// Cart lines seen through the shared money rule (core/Money), so the data service, the order screen and
// the payment screen total a ticket the same way.
AmountLine amountLineOf(const OrderModel& line);
std::vector<AmountLine> amountLinesOf(const std::vector<OrderModel>& lines);
// Every line's amount, voided ones included.
double cartTotal(const std::vector<OrderModel>& lines);
// The amounts of the voided lines alone.
double cartVoidTotal(const std::vector<OrderModel>& lines);

}  // namespace vorn
