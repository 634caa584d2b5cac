#pragma once
// The tax rule the venue set, as every figure of a ticket (screens, customer display, prints, reports)
// works it: the rate "TAX_PERCENT" under "VARIABLE_TAX", otherwise the fixed 15 per cent.
#include "core/TicketMoney.h"

namespace vorn {

class Pref;

// A rate that is no number is logged and the fixed rate taken.
TaxRule taxRuleOf(const Pref& pref);

}  // namespace vorn
