// The order session's combo flow: switching between the product grid and the combos, the quick add with
// defaults, the customisation's answer and reopening a combo from the cart.
#include <QPointer>
#include <algorithm>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "order/ComboReads.h"
#include "order/OrderSession.h"
#include "order/OrderSessionParts.h"

namespace vorn {

using namespace order_detail;

// Flips between the product grid and the combos like toggleComboMode, but also drops the selection
// held in comboEdit_, so an earlier customisation is not carried over.
void OrderSession::openCombo() {
    comboEdit_.reset();
    comboMode_ = !comboMode_;
    Q_EMIT comboChanged();
}

void OrderSession::toggleComboMode() {
    comboMode_ = !comboMode_;
    Q_EMIT comboChanged();
}

// Keys are the clock's milliseconds times 1000, so up to a thousand fit in one millisecond. At 5
// ms the first key is 5000 and a second one in the same millisecond is 5001. If the clock is set
// back, counting goes on from the last key, so keys rise for as long as this session lives.
std::string OrderSession::newComboBatch() {
    // Microseconds of the clock; two combos within one tick still get keys of their own, since a re-edit
    // removes every line of its key.
    int64_t us = s_.clock.nowMs() * 1000;
    if (us <= lastComboBatch_) us = lastComboBatch_ + 1;
    lastComboBatch_ = us;
    return std::to_string(us);
}

// Gives each line a fresh id from lineCounter_ and moves it into the unsent cart, returning the
// ids in cart order. The comboBatch of a line stays as it came, and that key is what ties the
// lines of one combo together.
std::vector<std::string> OrderSession::appendComboLines(std::vector<OrderModel> lines) {
    std::vector<std::string> ids;
    for (OrderModel& l : lines) {
        l.id = std::to_string(lineCounter_++);
        l.batch = "";
        // The id is copied before the move below, which leaves the line's own strings unspecified.
        ids.push_back(*l.id);
        unordered_.push_back(std::move(l));
    }
    return ids;
}

// Adds a combo with its default products and no dialog. It returns false with the cart unchanged
// when the cart is locked or no default yields a line.
bool OrderSession::comboQuickAdd(const ComboObject& combo) {
    if (cartLocked("a combo")) return false;
    DatabaseController& data = s_.data;
    const std::vector<ComboGroupObject> groups = data.deals().getComboGroupbyComboId(combo.comboId);
    const ComboSelection defaults = comboDefaults(data, groups, false);
    // Each unit of a default carries its extra price, as in the customisation.
    const double extra = comboExtra(defaults, comboExtraOf(data));
    // A staff id that is missing or does not parse as an integer is passed on as 0.
    const int64_t staff = parseInteger(s_.pref.get(key::STAFF_ID)).value_or(0);
    std::vector<OrderModel> lines = comboLines(defaults.products(), combo, extra, comboProductOf(data), newComboBatch(), staff);
    // This exit also guards the ids.front() and ids.back() calls below, which need at least one
    // line.
    if (lines.empty()) {
        Log::info(kArea, QStringLiteral("combo %1 has no default products: nothing added").arg(combo.comboId));
        return false;
    }
    const std::vector<std::string> ids = appendComboLines(std::move(lines));
    comboMode_ = false;
    Q_EMIT comboChanged();
    setSelected(ids.front());
    loadModifier();
    cartMirror();
    Q_EMIT lineAdded(QString::fromStdString(ids.back()));
    refresh();
    return true;
}

// Only remembers the combo and signals the change. Cart lines appear once comboFinished receives
// an answer, and it needs selectedCombo_ set here or by comboCustomisation.
void OrderSession::customiseCombo(ComboObject combo) {
    selectedCombo_ = std::move(combo);
    Q_EMIT comboChanged();
}

// Takes the customisation's answer for a new combo and for a re-edit alike; comboEditBatch_ tells
// them apart. No result means cancelled: the pending state is cleared, and a combo being edited
// keeps its old lines, since those are removed only further down.
bool OrderSession::comboFinished(std::optional<ComboResult> result) {
    if (!result) {
        selectedCombo_.reset();
        comboEdit_.reset();
        comboEditBatch_.reset();
        Q_EMIT comboChanged();
        return false;
    }
    if (!selectedCombo_ || cartLocked("a combo")) return false;
    DatabaseController& data = s_.data;
    comboEdit_ = result->edit;
    const int64_t staff = parseInteger(s_.pref.get(key::STAFF_ID)).value_or(0);
    std::vector<OrderModel> lines =
        comboLines(result->returnMap, *selectedCombo_, result->extra, comboProductOf(data), newComboBatch(), staff);
    if (lines.empty()) return false;
    // Every new line carries the whole selection, so comboCustomisation can restore it from
    // whichever line of the combo is reopened.
    const auto core = comboEdit_->toCore();
    for (OrderModel& l : lines) l.selectedComboCore = core;
    // A key that is absent or empty means there is nothing to replace, so the new lines simply
    // join the cart.
    if (comboEditBatch_ && !comboEditBatch_->empty()) {
        // The new lines take over what was added to the old ones, product by product.
        for (const OrderModel& old : unordered_) {
            if (old.comboBatch != comboEditBatch_) continue;
            auto to = std::find_if(lines.begin(), lines.end(), [&](const OrderModel& n) { return n.menu.id == old.menu.id; });
            // A product that was deselected has no new line, so its modifiers and note go away
            // with the old line.
            if (to == lines.end()) continue;
            to->modifiers = old.modifiers;
            to->kitchenNote = old.kitchenNote;
            to->notePrice = old.notePrice;
        }
        const std::string batch = *comboEditBatch_;
        // The selection is cleared while the old lines are still in the cart, because unsentLine
        // must find the line to compare its key. After the removal, selectedId_ would name a line
        // that is gone.
        if (selectedId_) {
            const OrderModel* sel = unsentLine(*selectedId_);
            if (sel && sel->comboBatch == batch) setSelected(std::nullopt);
        }
        std::erase_if(unordered_, [&](const OrderModel& l) { return l.comboBatch == batch; });
    }
    const std::vector<std::string> ids = appendComboLines(std::move(lines));
    comboEdit_.reset();
    comboEditBatch_.reset();
    selectedCombo_.reset();
    comboMode_ = false;
    Q_EMIT comboChanged();
    cartMirror();
    Q_EMIT lineAdded(QString::fromStdString(ids.back()));
    refresh();
    return true;
}

// Reopens the combo that an unsent line belongs to; an unknown or sent line is ignored. The
// pointer l is not used after an await, as both alert branches end the coroutine.
QCoro::Task<void> OrderSession::comboCustomisation(std::string lineId) {
    const OrderModel* l = unsentLine(lineId);
    if (!l) co_return;
    if (!l->comboId) {
        std::string text = "Not a combo", title = "Alert";
        co_await s_.dialogs.showAlert(std::move(text), std::move(title));
        co_return;
    }
    Result<std::optional<ComboObject>> combo = s_.data.deals().comboCoreSingle(l->comboId);
    if (!combo.ok() || !*combo) {
        std::string text = "This combo is no longer on this terminal, so it cannot be changed. Remove it and add the combo again.";
        std::string title = "Alert";
        co_await s_.dialogs.showAlert(std::move(text), std::move(title));
        co_return;
    }
    selectedCombo_ = **combo;
    // A line without a stored selection reopens the combo with no earlier choice to restore.
    comboEdit_ = l->selectedComboCore ? std::optional<ComboSelection>(ComboSelection::fromCore(*l->selectedComboCore)) : std::nullopt;
    // This key makes comboFinished replace the old lines instead of adding a second combo.
    comboEditBatch_ = l->comboBatch;
    comboMode_ = true;
    Q_EMIT comboChanged();
    refresh();
}

}  // namespace vorn
