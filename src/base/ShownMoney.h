#pragma once
#include <QString>

namespace vorn {

// The one way a screen shows a price or an amount: the currency sign and two decimals, halves away from
// zero ("$4.50", "$0.80", "-$1.20"). Receipts keep their own printed forms.
QString shownMoney(double amount);

}  // namespace vorn
