// The modifier panel's edits of the selected line that the panel's rules govern: one unit of a modifier
// less, and another size.
#include "core/Log.h"
#include "order/ModifierRules.h"
#include "order/OrderSession.h"
#include "order/OrderSessionParts.h"

namespace vorn {

using order_detail::kArea;

void OrderSession::reduceModifier(const ModifiersObject& modifier) {
    if (!selectedId_ || cartLocked("removing a modifier")) return;
    OrderModel* l = line(*selectedId_);
    if (!l || !modifier::reduce(*l, modifier)) return;
    cartMirror();
    refresh();
}

QCoro::Task<void> OrderSession::changeSize() {
    if (!selectedId_ || cartLocked("changing a size")) co_return;
    const std::string id = *selectedId_;
    const OrderModel* before = line(id);
    if (!before) co_return;
    std::vector<SizesObject> sizes = s_.data.menu().getSizeByProduct(before->menu.id);
    if (sizes.empty()) co_return;
    QPointer<OrderSession> self(this);
    std::optional<SizeChoice> choice = co_await dialogs_.chooseSize(std::move(sizes));
    if (!self || !choice) co_return;
    // The line is found again by its id: it may have gone while the dialog was open.
    OrderModel* l = line(id);
    if (!l || cartLocked("changing a size")) co_return;
    modifier::applySize(*l, modifier::SizeChoice{choice->amount, choice->id, choice->name});
    Log::debug(kArea, QStringLiteral("Size Changed"));
    cartMirror();
    refresh();
}

}  // namespace vorn
