/*
 * Carries one combo's choice from loading to confirmation. loadData has to run first, because
 * taps, quantity changes and validation all work from the groups it reads. Edits go to the
 * selection together with the group's maximum; validation then returns either a message, leaving
 * the choice open, or a result, which blocks further edits until resume is called.
 */
#include "order/ComboCustomisationState.h"

#include "core/Log.h"
#include "data/DatabaseController.h"
#include "order/ComboReads.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("combo");
}

ComboCustomisationState::ComboCustomisationState(DatabaseController& data, ComboObject combo, std::optional<ComboSelection> edit)
    : data_(data), combo_(std::move(combo)), edit_(std::move(edit)) {}

void ComboCustomisationState::loadData() {
    groups_ = data_.deals().getComboGroupbyComboId(combo_.comboId);
    if (edit_) {
        selection_ = *edit_;
        // Groups the kept selection does not know get an empty entry. Defaults are not applied
        // here, so reopening adds no products.
        for (const ComboGroupObject& g : groups_) selection_.ensure(g.id);
    } else {
        selection_ = comboDefaults(data_, groups_, true);
    }
    shown_ = 0;
}

void ComboCustomisationState::showGroup(int index) {
    if (index >= 0 && index < static_cast<int>(groups_.size())) shown_ = index;
}

std::string ComboCustomisationState::tabLabel(const ComboGroupObject& g) {
    return g.groupName + "\nMin " + std::to_string(g.min) + "  Max " + std::to_string(g.max);
}

// The pointer leads into groups_ and holds only until loadData fills that vector again.
const ComboGroupObject* ComboCustomisationState::group(int64_t groupId) const {
    for (const ComboGroupObject& g : groups_)
        if (g.id == groupId) return &g;
    return nullptr;
}

std::vector<ComboTile> ComboCustomisationState::tiles(int64_t groupId) const {
    std::vector<ComboTile> out;
    for (const ComboGroupProductObject& gp : data_.menu().groupProductCategoryObjectsExcludeHidden(groupId)) {
        ComboTile t;
        t.productId = gp.productId;
        // A product that cannot be read still gets a tile with its id, extra price and quantity,
        // so the tiles match the group's entries one to one.
        if (auto p = data_.menu().productByIdSync(gp.productId)) {
            t.readable = true;
            t.name = p->name;
            t.photo = p->photo;
        }
        t.extraPrice = gp.extraPricee.value_or(0);
        t.quantity = selection_.quantity(groupId, gp.productId);
        out.push_back(std::move(t));
    }
    return out;
}

void ComboCustomisationState::tap(int64_t groupId, int64_t productId) {
    const ComboGroupObject* g = group(groupId);
    // An unknown group has no maximum to cap at, so the tap is dropped.
    if (!g || finished_) return;
    selection_.addUnit(groupId, productId, g->max);
}

void ComboCustomisationState::setQuantity(int64_t groupId, int64_t productId, int64_t value) {
    const ComboGroupObject* g = group(groupId);
    if (!g || finished_) return;
    selection_.setQuantity(groupId, productId, value, g->max);
}

ComboCustomisationState::Confirmation ComboCustomisationState::productValidation() {
    Confirmation c;
    if (finished_) return c;
    const std::vector<ComboGroupRule> rules = comboGroupRules(data_, groups_);
    c.message = comboRuleMessage(selection_, rules);
    if (c.message) {
        // This tests for a leading "only ", the start of the over-maximum message in
        // comboRuleMessage, so rewording that message affects this branch.
        if (c.message->rfind("only ", 0) == 0) Log::debug(kArea, QStringLiteral("Triggered"));
        return c;
    }
    ComboResult r;
    r.returnMap = selection_.products();
    r.extra = comboExtra(selection_, comboExtraOf(data_));
    r.edit = selection_;
    c.result = std::move(r);
    finished_ = true;
    return c;
}

}  // namespace vorn
