/*
 * Edits the modifiers of a cart line in place and checks them against the limits of their groups.
 * Adding trims a group that has grown past its maximum, while the minimum is tested only by the
 * validation, which therefore has to run before the line is accepted as complete. Both sides scale
 * the per-unit limits by the line's count through the same function and count units, not entries,
 * so they agree on what a full group is. The rest converts between the line, the size dialog's
 * JSON and the texts of the panel.
 */
#include "order/ModifierRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/ShownMoney.h"

namespace vorn::modifier {

namespace {

// An absent id matches nothing, not even another absent id: modifiers without a group are not
// counted together.
bool sameGroup(const ModifierModel& mm, std::optional<int64_t> groupId) {
    return mm.categoryId.has_value() && groupId.has_value() && *mm.categoryId == *groupId;
}

}  // namespace

int64_t scaledLimit(std::optional<int64_t> perUnit, double count) {
    // A weighed line of less than one unit still takes one unit's modifiers: cut towards zero it would
    // allow none, and a mandatory group could then never be satisfied.
    if (count > 0 && count < 1) count = 1;
    // 2 per unit on a count of 1.5 gives 3; 1 per unit on 1.75 gives 1.
    const double v = static_cast<double>(perUnit.value_or(0)) * count;
    if (!std::isfinite(v)) return 0;
    return static_cast<int64_t>(std::trunc(v));
}

int64_t unitsInGroup(const std::vector<ModifierModel>& modifiers, std::optional<int64_t> groupId) {
    int64_t n = 0;
    for (const auto& mm : modifiers)
        if (sameGroup(mm, groupId)) n += mm.quantity;
    return n;
}

bool add(OrderModel& line, const ModifiersObject& m, const std::optional<ModifierCategoryObject>& group) {
    const std::optional<int64_t> groupId = m.modifiersCategoryId;
    const std::optional<int64_t> max = group ? group->maxModifier : std::nullopt;
    const int64_t limit = scaledLimit(max, line.count);
    const int64_t inGroup = unitsInGroup(line.modifiers, groupId);

    // Adding here would only push out a unit of the same modifier, so the line is reported as
    // unchanged. A maximum of 0 does not stop here: it goes on to the trimming below, which
    // empties the group.
    if (max && *max != 0 && inGroup >= limit && line.modifiers.size() == 1 && line.modifiers.front().id == m.id) return false;

    // An entry is unique by modifier id: a repeat raises its quantity instead of adding a second
    // entry.
    auto existing = std::find_if(line.modifiers.begin(), line.modifiers.end(), [&](const ModifierModel& mm) { return mm.id == m.id; });
    if (existing == line.modifiers.end()) {
        ModifierModel added;
        added.id = m.id;
        added.quantity = 1;
        added.name = m.modifiersName;
        added.price = m.price.value_or(0);
        added.categoryId = groupId;
        line.modifiers.push_back(std::move(added));
    } else {
        existing->quantity += 1;
    }

    // Without a group record or a maximum there is nothing to trim to.
    if (!max) return true;
    // The group's modifiers as single units in list order; the oldest go first when there are too many.
    std::vector<const ModifierModel*> units;
    for (const auto& mm : line.modifiers)
        if (sameGroup(mm, groupId))
            for (int64_t i = 0; i < mm.quantity; ++i) units.push_back(&mm);
    // A negative limit is raised to 0 first, since the cast to size_t would turn it into a huge
    // number.
    const size_t keep = static_cast<size_t>(std::max<int64_t>(0, limit));
    if (units.size() <= keep) return true;
    std::vector<ModifierModel> kept;
    // Takes the last `keep` units and folds them back into entries. With a limit of 2 and A, B on
    // the line, adding C gives the units A, B, C; the loop starts at 1 and keeps B and C.
    for (size_t i = units.size() - keep; i < units.size(); ++i) {
        const ModifierModel& unit = *units[i];
        auto it = std::find_if(kept.begin(), kept.end(), [&](const ModifierModel& k) { return k.id == unit.id; });
        if (it == kept.end()) {
            ModifierModel one = unit;
            one.quantity = 1;
            kept.push_back(std::move(one));
        } else {
            it->quantity += 1;
        }
    }
    // Other groups are carried over untouched, but after a trim they stand behind the trimmed
    // group in the list.
    for (const auto& mm : line.modifiers)
        if (!sameGroup(mm, groupId)) kept.push_back(mm);
    // Last, because `units` points into the old list, which this replaces.
    line.modifiers = std::move(kept);
    return true;
}

bool reduce(OrderModel& line, const ModifiersObject& m) {
    auto it = std::find_if(line.modifiers.begin(), line.modifiers.end(), [&](const ModifierModel& mm) { return mm.id == m.id; });
    if (it == line.modifiers.end()) return false;
    // The entry is erased at its last unit, so none is left behind with a quantity of 0.
    if (it->quantity <= 1) line.modifiers.erase(it);
    else it->quantity -= 1;
    return true;
}

std::optional<std::string> quantityText(const OrderModel* selected, int64_t modifierId) {
    if (!selected) return std::nullopt;
    for (const auto& mm : selected->modifiers)
        if (mm.id == modifierId) return std::to_string(mm.quantity);
    return std::string();
}

std::string priceText(std::optional<double> price) {
    std::string out(1, ' ');  // appended: GCC 12 warns wrongly on a literal added in front of a temporary
    out += shownMoney(price.value_or(0)).toStdString();
    return out;
}

std::optional<RuleBreak> validateLine(const OrderModel& line, const std::vector<ModifierGroup>& groups) {
    for (const ModifierGroup& g : groups) {
        const ModifierCategoryObject& c = g.category;
        if (c.isMandatory == 0) continue;
        const int64_t units = unitsInGroup(line.modifiers, c.modicatId);
        if (!c.maxModifier || !c.minModifier) continue;
        // With a count of 2, a minimum of 1 and a maximum of 3, the line needs 2 to 6 units: 7
        // fails the first test below, 1 the second.
        const int64_t max = scaledLimit(c.maxModifier, line.count);
        const int64_t min = scaledLimit(c.minModifier, line.count);
        RuleBreak b;
        b.groupId = c.modicatId;
        if (units > max) {
            b.text = "Select " + line.menu.name + " exeeds maximum modifier count of " + std::to_string(max) + " in modifier group " +
                     c.modifierscategoriesName;
            return b;
        }
        if (units < min) {
            b.text = "Select " + line.menu.name + " exeeds lacks minimum modifier count of " + std::to_string(min) + " in modifier group " +
                     c.modifierscategoriesName + " ";
            return b;
        }
    }
    return std::nullopt;
}

std::optional<RuleBreak> validate(const std::vector<OrderModel>& lines,
                                  const std::function<std::vector<ModifierGroup>(const OrderModel&)>& groupsOf) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto b = validateLine(lines[i], groupsOf(lines[i]))) {
            // validateLine knows only its own line and leaves the index at 0, so the position is
            // filled in here.
            b->lineIndex = i;
            return b;
        }
    }
    return std::nullopt;
}

std::optional<SizeChoice> readSizeChoice(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    auto amount = answer.find("amount");
    auto id = answer.find("id");
    auto name = answer.find("name");
    if (amount == answer.end() || id == answer.end() || name == answer.end()) return std::nullopt;
    // The types are tested before the values are read, as reading text as a number would throw. An
    // id such as 3.0 is refused, while the amount may be whole or fractional.
    if (!amount->is_number() || !id->is_number_integer() || !name->is_string()) return std::nullopt;
    SizeChoice c;
    c.amount = amount->get<double>();
    c.id = id->get<int64_t>();
    c.name = name->get<std::string>();
    return c;
}

Json sizeChoiceOf(const SizesObject& size) { return Json{{"amount", size.sizeAmount}, {"id", size.id}, {"name", size.sizeName}}; }

void applySize(OrderModel& line, const SizeChoice& choice) {
    line.sizeId = choice.id;
    line.size = choice.name;
    // The size's amount becomes the line's tempRate; an earlier rate is overwritten, not added to.
    line.tempRate = choice.amount;
}

}  // namespace vorn::modifier
