// The order session's automatic promotions: matching the unsent cart after a change, the operator's
// choice, and the chosen promotion written back into the cart lines.
#include <QPointer>

#include "base/PrefKeys.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "deals/PromotionEngine.h"
#include "order/OrderSession.h"
#include "order/OrderSettings.h"
#include "order/OrderSessionParts.h"

namespace vorn {

using namespace order_detail;

namespace {

// Free reward lines and combo lines keep the price they were given: promotions neither count nor change them.
bool promotable(const OrderModel& l) { return !l.isCustomerReward && !l.comboId; }

deals::PromoCartLine promoLineOf(const OrderModel& l) {
    deals::PromoCartLine p;
    p.key = l.id.value_or("");
    p.productId = l.menu.id;
    p.count = l.count;
    p.unitPrice = l.tempRate;
    p.size = l.size;
    p.promoId = l.promoId;
    p.rateOfDiscount = l.rateOfDiscount.value_or(0);
    return p;
}

}  // namespace

// The cache is built on first use and then kept, so later matchings share one instance.
deals::PromotionCache& OrderSession::promotions() {
    if (!promotions_) promotions_ = std::make_unique<deals::PromotionCache>(s_.data.store());
    return *promotions_;
}

// Returns copies in cart order, so a caller can hold the result while the cart itself changes.
std::vector<deals::PromoCartLine> OrderSession::promoCart() const {
    std::vector<deals::PromoCartLine> out;
    out.reserve(unordered_.size());
    for (const auto& l : unordered_)
        if (promotable(l)) out.push_back(promoLineOf(l));
    return out;
}

QCoro::Task<void> OrderSession::newOrderPromotionMatch(OrderModel changed, bool byHand) {
    // One slot holds the waiting change, so a newer one replaces it: if B and C arrive while A's
    // choice is open, only C is matched next. The candidates still come from the whole cart, B
    // included.
    if (matching_) {
        // One matching at a time: a change while the choice is open is matched once that one ends.
        rematch_ = Rematch{std::move(changed), byHand};
        co_return;
    }
    QPointer<OrderSession> self(this);
    matching_ = true;
    std::optional<Rematch> next = Rematch{std::move(changed), byHand};
    while (next) {
        Rematch now = std::move(*next);
        next.reset();
        // Moving a value out of an optional leaves it engaged. Without this reset, the move at the
        // end of the pass would find a value again and the loop would not end.
        rematch_.reset();
        co_await matchOnce(now.line, now.byHand);
        // The session may be destroyed during the wait, so neither rematch_ nor matching_ may be
        // touched before this check.
        if (!self) co_return;
        next = std::move(rematch_);
    }
    matching_ = false;
}

// One round: the changed line only decides whether matching starts, then the whole promotable cart
// is searched and the operator picks. Each early return leaves the cart as it was.
QCoro::Task<void> OrderSession::matchOnce(OrderModel changed, bool byHand) {
    QPointer<OrderSession> self(this);
    DatabaseController& data = s_.data;
    const deals::PromoExclusions ex = deals::PromoExclusions::of(s_.pref.get(key::PROMO_EXCLUSIONS));
    const bool autoApplyOff = s_.pref.get(key::PROMO_AUTO_APPLY_OFF);
    if (!deals::startsMatching(promoLineOf(changed), autoApplyOff, byHand, ex)) co_return;
    const deals::SalePrice salePrice = [&data](int64_t id) -> std::optional<double> {
        std::optional<ProductObject> p = data.menu().getFoodById(id);
        return p ? std::optional<double>(p->salePrice) : std::nullopt;
    };
    std::vector<std::pair<int64_t, std::string>> offer;
    // Ids and names are copied out, because the promotion pointers are not held across the dialog;
    // the chosen one is looked up again by id.
    for (const deals::Promotion* p : deals::candidates(promotions().get(), promoCart(), ex, salePrice)) offer.emplace_back(p->id, p->name);
    if (offer.empty()) co_return;
    std::optional<int64_t> chosen = co_await dialogs_.choosePromotion(std::move(offer));
    if (!self || !chosen || cartLocked("a promotion")) co_return;
    // Applied to the cart as it stands now, under the promotion as it is stored now.
    const deals::Promotion* p = promotions().get().find(*chosen);
    if (!p) co_return;
    Result<std::vector<deals::PromoCartLine>> after = deals::applyPromotion(*p, promoCart(), ex, salePrice);
    if (!after) {
        Log::warning(kArea, QStringLiteral("promotion %1 not applied: %2").arg(*chosen).arg(QString::fromStdString(after.error().message)));
        co_return;
    }
    writeBack(*after);
    refresh();
    cartMirror();
}

void OrderSession::writeBack(const std::vector<deals::PromoCartLine>& lines) {
    for (const deals::PromoCartLine& p : lines) {
        if (!p.key.empty()) {
            if (OrderModel* l = unsentLine(p.key)) {
                l->count = p.count;
                l->promoId = p.promoId;
                l->rateOfDiscount = p.rateOfDiscount;
            }
            continue;
        }
        OrderModel l;
        if (p.splitFrom) {
            const OrderModel* from = unsentLine(*p.splitFrom);
            if (!from) continue;
            l.menu = from->menu;
        } else {
            std::optional<ProductObject> product = s_.data.menu().getFoodById(p.productId);
            if (!product) continue;
            l.menu = *product;
        }
        // The fresh id becomes the key in the next promoCart, which is how a later round finds
        // this line again.
        l.id = std::to_string(lineCounter_++);
        l.count = p.count;
        l.tempRate = p.unitPrice;
        l.rateOfDiscount = p.rateOfDiscount;
        l.promoId = p.promoId;
        l.batch = "";
        l.notePrice = 0;
        unordered_.push_back(std::move(l));
    }
}

QCoro::Task<void> OrderSession::promoCheck() {
    QPointer<OrderSession> self(this);
    std::vector<OrderModel> lines;
    for (const auto& l : unordered_)
        if (!l.comboId) lines.push_back(l);
    // Runs over a copy, since each awaited match can change or append to unordered_. A line that
    // an earlier round or the operator removed meanwhile is skipped by the id check.
    for (OrderModel& l : lines) {
        if (!l.id || !unsentLine(*l.id)) continue;
        const bool byHand = true;
        co_await newOrderPromotionMatch(l, byHand);
        if (!self) co_return;
    }
}

}  // namespace vorn
