#pragma once
// The discount, gratuity and surcharge dialogs drawn from their states (shared/AdjustmentDialogs): the
// percentage and amount fields, the presets and the keypad. Any screen that hosts dialog routes adds
// these kinds to its table, so the order screen and the payment screen draw them alike.
//
//   DialogTable t = orderDialogTable(data);
//   addAdjustmentDialogs(t, data);
#include "base/ui/DialogTable.h"

namespace vorn {
class DatabaseController;
}  // namespace vorn

namespace vorn::ui {

// "DiscountDialog", "GratuityDialog" and "SurchargeDialog"; the presets are read from `data` when the
// dialog opens (none without it).
void addAdjustmentDialogs(DialogTable& table, DatabaseController* data);

}  // namespace vorn::ui
