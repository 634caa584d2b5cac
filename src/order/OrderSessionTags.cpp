// The order session's price tags: the tag of the whole unsent cart and the tag of the selected line.
#include <QPointer>

#include "core/Log.h"
#include "data/DatabaseController.h"
#include "order/OrderSession.h"
#include "order/OrderSessionParts.h"
#include "order/PriceTagRules.h"

namespace vorn {

using namespace order_detail;

// Clears the cart's tag and the tags of the unsent lines; sent lines keep theirs. The caller has
// to announce the change and refresh.
void OrderSession::resetPriceTag() {
    priceTagId_.reset();
    priceTag_.reset();
    priceTagName_ = "Price Tag";
    clearTags(unordered_);
}

QCoro::Task<void> OrderSession::openPriceTag() {
    QPointer<OrderSession> self(this);
    // The lock is tested after the dialog, since a send may have started while it was open.
    std::optional<PriceTagPick> pick = co_await dialogs_.choosePriceTag();
    // "Cancel" leaves the cart and its prices as they are.
    if (!self || !pick || cartLocked("a price tag")) co_return;
    std::optional<PriceTagObject> tag;
    if (pick->tagId) {
        tag = s_.data.menu().priceTag(*pick->tagId);
        if (!tag || !tag->id) Log::warning(kArea, QStringLiteral("price tag %1 is gone: the cart goes back to no tag").arg(*pick->tagId));
    }
    // Reached both when "no tag" was picked and when the picked tag no longer exists.
    if (!tag || !tag->id) {
        resetPriceTag();
    } else {
        applyTagToCart(unordered_, *tag, s_.data.menu().getProductPriceTagByTagId(*tag->id));
        priceTag_ = tag;
        priceTagId_ = tag->id;
        priceTagName_ = tag->tagName;
    }
    Q_EMIT ticketChanged();
    cartMirror();
    refresh();
}

QCoro::Task<void> OrderSession::selectPriceTag() {
    QPointer<OrderSession> self(this);
    // Remembered before the dialog, so the tag goes to the line it was opened for even if the
    // selection changes meanwhile.
    const std::optional<std::string> id = selectedId_;
    std::optional<PriceTagPick> pick = co_await dialogs_.choosePriceTag();
    if (!self || !pick || !id || cartLocked("a price tag")) co_return;
    // Looked up after the suspension, because the line may have been removed or moved in memory by
    // then.
    OrderModel* l = line(*id);
    if (!l) co_return;
    if (!pick->tagId) {
        clearTag(*l);
    } else {
        std::optional<PriceTagObject> tag = s_.data.menu().priceTag(*pick->tagId);
        // Unlike openPriceTag, a tag that no longer exists leaves the line's price alone.
        if (!tag || !tag->id) co_return;
        applyTagToLine(*l, *tag, s_.data.menu().getProductPriceTagByTagId(*tag->id));
    }
    cartMirror();
    refresh();
}

}  // namespace vorn
