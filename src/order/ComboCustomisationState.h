#pragma once
// The choice of a combo group by group, without widgets: the combo's groups as tabs, the products of the
// shown group as tiles with their quantities, taps and stepper changes within the group's maximum, and
// the confirmation against every group's minimum and maximum. A new combo starts from its defaults; a
// combo reopened from the cart starts from the selection its lines keep.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deals/ComboGroupObject.h"
#include "deals/ComboObject.h"
#include "order/ComboRules.h"

namespace vorn {

class DatabaseController;

struct ComboTile {
    int64_t productId = 0;
    bool readable = false;  // false: the product cannot be read, the tile stays empty
    std::string name;
    std::optional<std::string> photo;
    double extraPrice = 0;  // 0: none shown
    int64_t quantity = 0;
};

class ComboCustomisationState {
public:
    ComboCustomisationState(DatabaseController& data, ComboObject combo, std::optional<ComboSelection> edit);

    // The groups and the starting selection (defaults only for a new combo).
    void loadData();

    const ComboObject& combo() const { return combo_; }
    const std::vector<ComboGroupObject>& groups() const { return groups_; }
    const ComboSelection& selection() const { return selection_; }
    int shownGroup() const { return shown_; }
    void showGroup(int index);
    // "Drinks\nMin 1  Max 2".
    static std::string tabLabel(const ComboGroupObject& g);
    // The tiles of a group, read afresh.
    std::vector<ComboTile> tiles(int64_t groupId) const;

    void tap(int64_t groupId, int64_t productId);
    void setQuantity(int64_t groupId, int64_t productId, int64_t value);

    // "Add" and the done icon: the result, or the message of the first broken rule. Once a result has been
    // handed over the view is done: a further confirmation is ignored (nothing, no message).
    struct Confirmation {
        std::optional<ComboResult> result;
        std::optional<std::string> message;
    };
    Confirmation productValidation();
    bool finished() const { return finished_; }
    // The result made no lines (nothing chosen, nothing readable): the view goes on taking choices.
    void resume() { finished_ = false; }

private:
    const ComboGroupObject* group(int64_t groupId) const;
    DatabaseController& data_;
    ComboObject combo_;
    std::optional<ComboSelection> edit_;
    std::vector<ComboGroupObject> groups_;
    ComboSelection selection_;
    int shown_ = 0;
    bool finished_ = false;
};

}  // namespace vorn
