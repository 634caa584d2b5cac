#pragma once
// How many modifiers of a group a cart line may carry, and what the modifier panel shows for them. Pure
// functions over the line and the group records; the caller fetches the records and redraws.
//
//   auto group = data.getModifierCategoy(*m.modifiersCategoryId);
//   if (modifier::add(line, m, group)) mirrorAndRedraw();
//   if (auto broken = modifier::validate(cart, groupsOf)) showAlert(broken->text);   // then select the line
//
// A group's limits grow with the line's count: a line of 2 in a group of at most 3 may carry 6.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CatalogueQueries.h"
#include "catalogue/ModifiersObject.h"
#include "catalogue/SizesObject.h"
#include "data/OrderModel.h"
#include "record/Value.h"

namespace vorn::modifier {

// perUnit × count, cut towards zero; a count between 0 and 1 counts as 1; an absent limit counts as 0.
int64_t scaledLimit(std::optional<int64_t> perUnit, double count);
// The units of one group on the line: the sum of the quantities of its modifiers of that group.
int64_t unitsInGroup(const std::vector<ModifierModel>& modifiers, std::optional<int64_t> groupId);

// One more unit of `m` on the line under the group's maximum (`group`: m's group record, none when it is
// not stored). A group at most 1 swaps the earlier choice for the new one; a group at most 0 keeps none;
// when the group is over its maximum the oldest units go first. False when nothing changed (the only
// modifier of a full group tapped again): the screen then stays as it is.
bool add(OrderModel& line, const ModifiersObject& m, const std::optional<ModifierCategoryObject>& group);
// One unit less of `m`; the entry goes at 0. The minimum is not enforced here. False when the line does
// not carry it.
bool reduce(OrderModel& line, const ModifiersObject& m);

// The quantity the panel shows on m's tile: none when no line is selected, "" when the line does not
// carry it.
std::optional<std::string> quantityText(const OrderModel* selected, int64_t modifierId);
// The price corner of a tile the line does not carry: a blank, then the screens' money format (" $2.50",
// " $2.00"); an absent price is no charge (" $0.00").
std::string priceText(std::optional<double> price);

// The first mandatory group a line breaks.
struct RuleBreak {
    size_t lineIndex = 0;  // in the list validated
    int64_t groupId = 0;
    std::string title = "Alert";
    std::string text;
};
// The line against its product's groups, in the order given. Groups that are not mandatory, or that lack
// either limit, never fail.
std::optional<RuleBreak> validateLine(const OrderModel& line, const std::vector<ModifierGroup>& groups);
// Every line in order; the first break ends the check. `groupsOf` gives a line's groups (the product's
// category, the product and the line's size).
std::optional<RuleBreak> validate(const std::vector<OrderModel>& lines,
                                  const std::function<std::vector<ModifierGroup>(const OrderModel&)>& groupsOf);

// A choice of the size dialog: {"amount": double, "id": integer, "name": text}.
struct SizeChoice {
    double amount = 0;
    int64_t id = 0;
    std::string name;
};
// None when the answer is not of that shape (the caller logs it and changes nothing).
std::optional<SizeChoice> readSizeChoice(const Json& answer);
// The answer the size dialog gives for a size.
Json sizeChoiceOf(const SizesObject& size);
// The line takes the size, its name and its price; modifiers, tag and promotions stay.
void applySize(OrderModel& line, const SizeChoice& choice);

}  // namespace vorn::modifier
