#pragma once
// What the combo list, the customisation and the cart read of a combo through the data service: its
// groups as rules, its default choices, the extra price of a product in a group and the products the
// lines are made of.
#include <cstdint>
#include <vector>

#include "deals/ComboGroupObject.h"
#include "order/ComboRules.h"

namespace vorn {

class DatabaseController;

std::vector<ComboGroupRule> comboGroupRules(DatabaseController& data, const std::vector<ComboGroupObject>& groups);

// The default products of each group at the group's minimum (a minimum of 0 holds them at 0, not
// chosen). The quick add reads every live entry of a group; the customisation leaves out the products
// this terminal does not offer (`offeredOnly`).
ComboSelection comboDefaults(DatabaseController& data, const std::vector<ComboGroupObject>& groups, bool offeredOnly);

// The first group-product record of the product in the group.
ComboExtraOf comboExtraOf(DatabaseController& data);
ComboProductOf comboProductOf(DatabaseController& data);

}  // namespace vorn
