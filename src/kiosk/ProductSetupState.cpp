/*
 * Edits one product's units, size and modifiers until confirm() hands out a copy. load() runs
 * first and fills the sizes and groups; after that every change lands in product_. A modifier's
 * count covers all units together, so plus() and minus() rescale the counts and each limit is
 * multiplied by product_.count. addMod() enforces a group's maximum as units are picked, while the
 * minimum is checked only in modifierValidation(), which confirm() awaits.
 */
#include "kiosk/ProductSetupState.h"

#include <algorithm>
#include <cctype>

#include "base/Dialogs.h"
#include "core/Money.h"
#include "data/MenuQueries.h"

namespace vorn {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A stored maximum of 0 lets one unit per product unit through, in the selection and in its check alike.
std::optional<int64_t> effectiveMax(const std::optional<int64_t>& stored) {
    // No stored maximum stays empty and means no upper bound: addMod() then never trims the group,
    // and modifierValidation() skips it.
    if (!stored) return std::nullopt;
    return *stored == 0 ? 1 : *stored;
}

}  // namespace

ProductSetupState::ProductSetupState(Services s, ProductObject product, bool isEdit, std::optional<ComboGroupCart> group)
    : s_(s), product_(std::move(product)), isEdit_(isEdit), group_(std::move(group)) {}

void ProductSetupState::load() {
    // plus() and minus() divide by the count, so it must be at least 1 before either runs.
    if (product_.count < 1) product_.count = 1;
    sizes_ = s_.menu.getSizeByProduct(product_.id);
    if (isEdit_) {
        // The line's own size and selection stand; the preselection ran when it was first set up.
        groups_ = s_.menu.getModifierGroups(product_.categoryId, product_.id,
                                            product_.selectedSize ? std::optional<int64_t>(product_.selectedSize->id) : std::nullopt, true);
        for (auto& g : groups_) g.category.drawerOpen = 1;
        return;
    }
    // The size is set before loadModifiers(), which passes its id to the group query.
    if (!sizes_.empty()) product_.selectedSize = sizes_.front();
    loadModifiers();
}

void ProductSetupState::selectSize(size_t index) {
    if (index >= sizes_.size()) return;
    product_.selectedSize = sizes_[index];
    // Cleared before the reload, because the preselection adds on top of whatever is already
    // selected.
    product_.selectedModifiers.clear();
    loadModifiers();
}

void ProductSetupState::markSize(size_t index) {
    if (index < sizes_.size()) product_.selectedSize = sizes_[index];
}

void ProductSetupState::toggleGroup(size_t index) {
    if (index >= groups_.size()) return;
    auto& open = groups_[index].category.drawerOpen;
    open = open == 1 ? 0 : 1;
}

void ProductSetupState::customise() {
    customised_ = true;
    for (auto& g : groups_) g.category.drawerOpen = 0;
}

bool ProductSetupState::tilesShown(const ModifierGroup& g) const {
    return g.category.drawerOpen == 1 || (g.category.isMandatory == 1 && !validated_);
}

int64_t ProductSetupState::modCount(int64_t modifierId) const {
    for (const auto& e : product_.selectedModifiers)
        if (e.id == modifierId) return e.count;
    return 0;
}

// Fetches the groups for the current size and opens them, then adds each preselected modifier as
// many times as its group's minimum: a minimum of 2 calls addMod() twice, and a group without a
// minimum preselects nothing. Going through addMod() keeps the group's maximum in force here too.
void ProductSetupState::loadModifiers() {
    groups_ = s_.menu.getModifierGroups(product_.categoryId, product_.id,
                                        product_.selectedSize ? std::optional<int64_t>(product_.selectedSize->id) : std::nullopt, true);
    for (auto& g : groups_) g.category.drawerOpen = 1;
    for (const auto& g : groups_)
        for (const auto& m : g.modifier)
            if (m.preselect == 1)
                for (int64_t i = 0; i < g.category.minModifier.value_or(0); ++i) addMod(m, g.category);
}

// Sums counts, not entries: A with count 2 and B with count 1 make 3. A modifier without a
// category id is counted under 0, the same fallback addMod() uses.
int64_t ProductSetupState::groupUnits(int64_t modicatId) const {
    int64_t n = 0;
    for (const auto& e : product_.selectedModifiers)
        if (e.modifiersCategoryId.value_or(0) == modicatId) n += e.count;
    return n;
}

std::optional<int64_t> ProductSetupState::maxOf(int64_t modicatId) const {
    auto cat = s_.menu.getModifierCategoy(modicatId);
    if (!cat) return std::nullopt;
    return effectiveMax(cat->maxModifier);
}

void ProductSetupState::addMod(const ModifiersObject& m, const ModifierCategoryObject& shownIn) {
    const int64_t groupId = m.modifiersCategoryId.value_or(0);
    auto& sel = product_.selectedModifiers;
    auto existing = std::find_if(sel.begin(), sel.end(), [&](const ModifiersObject& e) { return e.id == m.id; });
    const std::optional<int64_t> max = maxOf(groupId);
    const int64_t q = product_.count;
    const int64_t sum = groupUnits(groupId);
    // When the group is full and this modifier is the whole selection, another tap leaves
    // everything as it is.
    if (max && sum >= *max * q && sel.size() == 1 && sel.front().id == m.id) return;
    if (shownIn.allowSame == 0) {
        // Without a maximum the limit is 0, so the test below holds for any sum and a modifier
        // already selected gets no second unit. With a maximum of 2 and 2 product units the limit
        // is 4, and repeats pass until the group holds 4. A modifier not yet selected passes even
        // then, and the trimming below makes room for it.
        const int64_t limit = max ? *max * q : 0;
        if (sum >= limit && existing != sel.end()) return;
    }
    if (existing == sel.end()) {
        ModifiersObject added = m;
        added.count = 1;
        sel.push_back(std::move(added));
    } else {
        existing->count += 1;
    }
    if (!max || groupUnits(groupId) <= *max * q) return;
    // Keep the group's newest units: lay its entries out unit by unit and drop from the front.
    std::vector<const ModifiersObject*> units;
    for (const auto& e : sel)
        if (e.modifiersCategoryId.value_or(0) == groupId)
            for (int64_t i = 0; i < e.count; ++i) units.push_back(&e);
    // Example with a maximum of 2 and one product unit: A with count 2 plus a new B lays out as A,
    // A, B. Two are kept, so the loop starts at index 1 and leaves A and B with one unit each.
    const size_t keep = static_cast<size_t>(*max * q);
    // Built apart from the selection because the pointers in `units` refer to its entries; the
    // selection is replaced only once everything has been copied.
    std::vector<ModifiersObject> kept;
    for (size_t i = units.size() - keep; i < units.size(); ++i) {
        auto it = std::find_if(kept.begin(), kept.end(), [&](const ModifiersObject& k) { return k.id == units[i]->id; });
        if (it == kept.end()) {
            ModifiersObject k = *units[i];
            k.count = 1;
            kept.push_back(std::move(k));
        } else {
            it->count += 1;
        }
    }
    // Other groups keep their counts and follow the trimmed group. Their relative order stays,
    // which matters because a group's entry order decides which units go first.
    for (const auto& e : sel)
        if (e.modifiersCategoryId.value_or(0) != groupId) kept.push_back(e);
    sel = std::move(kept);
}

// Does not look at the group's minimum; falling below it shows up in modifierValidation().
void ProductSetupState::removeMod(int64_t modifierId) {
    auto& sel = product_.selectedModifiers;
    auto it = std::find_if(sel.begin(), sel.end(), [&](const ModifiersObject& e) { return e.id == modifierId; });
    if (it == sel.end()) return;
    if (--it->count <= 0) sel.erase(it);
}

void ProductSetupState::plus() {
    const int64_t q = product_.count;
    // group_ is not changed here, so this product's own units are added to its total. With 2 units
    // in the group and a maximum of 4, the count rises from 1 to 2 and is then refused, as 2 + 2
    // reaches 4.
    if (group_ && q + group_->units() >= group_->comboGroupObject.max) {
        s_.dialogs.toast("Maximum product reached");
        return;
    }
    // Adds one product unit's share, using the count from before the change: 4 sauces on 2 units
    // become 6 on 3. The division drops remainders, so 3 on 2 units become 4.
    for (auto& m : product_.selectedModifiers) m.count += m.count / q;
    product_.count = q + 1;
}

void ProductSetupState::minus() {
    const int64_t q = product_.count;
    if (q <= 1) return;
    // A count smaller than the units has a share of 0 and stays: with 3 units, A at 2 and B at 1
    // are both unchanged after going down to 2. For a mandatory group, modifierValidation() then
    // compares that sum of 3 with the new limit.
    for (auto& m : product_.selectedModifiers) m.count -= m.count / q;
    product_.count = q - 1;
}

// Walks the groups in order and stops at the first failure, so only one alert appears per attempt.
// Mandatory groups that passed before it are already closed, while the failing one keeps its
// drawer as it was.
QCoro::Task<bool> ProductSetupState::modifierValidation() {
    const int64_t q = product_.count;
    for (auto& g : groups_) {
        if (g.category.isMandatory != 1) continue;
        const int64_t sum = groupUnits(g.category.modicatId);
        const std::optional<int64_t> max = effectiveMax(g.category.maxModifier);
        // A mandatory group is checked only when both bounds are stored. A minimum of 1 with a
        // maximum stored as 0 on 2 product units demands exactly 2, since both bounds become 1 *
        // 2.
        if (!max || !g.category.minModifier) continue;
        const int64_t min = *g.category.minModifier;
        if (*max * q < sum) {
            std::string text = g.category.modifierscategoriesName + " exceeds maximum count of " + std::to_string(*max * q);
            std::string title = "Alert";
            co_await s_.dialogs.showAlert(std::move(text), std::move(title));
            co_return false;
        }
        if (sum < q * min) {
            std::string text = " Please select atleast " + std::to_string(min * q) + " from " + g.category.modifierscategoriesName + "  ";
            std::string title = "Alert";
            co_await s_.dialogs.showAlert(std::move(text), std::move(title));
            co_return false;
        }
        g.category.drawerOpen = 0;
        validated_ = true;
    }
    co_return true;
}

QCoro::Task<std::optional<ProductObject>> ProductSetupState::confirm() {
    const bool ok = co_await modifierValidation();
    if (!ok) co_return std::nullopt;
    // A copy: handing the member itself to co_return moves from it and the page is left with an empty product.
    ProductObject chosen = product_;
    co_return chosen;
}

double ProductSetupState::total() const {
    const double unit = product_.selectedSize ? product_.selectedSize->sizeAmount : product_.salePrice;
    int64_t cents = toCents(unit) * product_.count;
    // The count already covers every product unit, so it is not multiplied again: 2 units at 10.00
    // with a 0.50 modifier at count 2 give 2000 + 100 cents, or 21.00.
    for (const auto& m : product_.selectedModifiers) cents += toCents(m.price.value_or(0)) * m.count;
    return fromCents(cents);
}

bool ProductSetupState::groupShown(const ModifierGroup& g) const {
    return !(group_ && lower(g.category.modifierscategoriesName).find("combo") != std::string::npos);
}

// Matches parts of names in any case: with a size "Small", a modifier "Thin Crust" is hidden,
// while without a selected size everything is shown.
bool ProductSetupState::modifierShown(const ModifiersObject& m) const {
    if (!product_.selectedSize || lower(product_.selectedSize->sizeName).find("small") == std::string::npos) return true;
    const std::string name = lower(m.modifiersName);
    return name.find("gluten") == std::string::npos && name.find("thin") == std::string::npos;
}

}  // namespace vorn
