/*
 * Edits the visit's cart in place and drives the dialogs around it as coroutines. Each edit works
 * on a position in entries(), a view rebuilt from the cart lines, and ends in a repaint, with a
 * delayed coupon check after plus and minus. Coupons flow from the service into the full list, are
 * filtered by the current total and then offered. pay() runs the last questions in order, copies
 * the cart into an order and hands it to the checkout. Since the page can go while a dialog is
 * open, coroutines test a liveness token after waiting, before touching members.
 */
#include "kiosk/KioskCartState.h"

#include <algorithm>
#include <cmath>

#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "core/Uuid.h"
#include "data/DatabaseController.h"
#include "data/DealLookups.h"
#include "data/MenuQueries.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/SelfkioskController.h"
#include "shared/OrderAmounts.h"

namespace vorn {

namespace {

// The services, the order and the checkout all live in this coroutine's frame, so a payment under
// way needs nothing from the cart state and can finish after the page is gone.
QCoro::Task<KioskCheckout::Outcome> placeOrder(KioskCheckout::Services s, KioskCheckout::Order order, KioskCheckout::Choice choice) {
    KioskCheckout checkout(s);
    KioskCheckout::Outcome out = co_await checkout.run(std::move(order), choice);
    co_return out;
}

// The automatic surcharges as the shared amount rules read them.
class SurchargeData : public AmountData {
public:
    explicit SurchargeData(DatabaseController& data) : data_(data) {}
    // Only the surcharge rules are real in this adapter; order lines, price tags and promotions
    // answer empty.
    std::vector<AmountLine> getTickets(const std::string&) override { return {}; }
    std::optional<ProductPriceTagObject> getProductPriceTagByTagIdSingle(int64_t, int64_t) override { return std::nullopt; }
    std::vector<SurchargeRule> getSurcharges() override {
        std::vector<SurchargeRule> out;
        // A surcharge stored without a value is kept as a 0 percent rule for its days rather than
        // skipped.
        for (const auto& s : data_.deals().getSurcharges()) out.push_back(SurchargeRule{s.value.value_or(0), s.activeDays});
        return out;
    }
    std::vector<CustomerPromotion> getAllLiveCustomerPromotions() override { return {}; }

private:
    DatabaseController& data_;
};

}  // namespace

double KioskCartState::todaysSurcharge(DatabaseController& data, const Clock& clock) {
    SurchargeData amounts(data);
    return getSurcharge(amounts, clock);
}

// The cart is held by reference: it must outlive this object, and edits show at once to whoever
// else holds it.
KioskCartState::KioskCartState(Services s, KioskCart& cart, KioskContext context)
    : s_(std::move(s)), cart_(cart), context_(std::move(context)) {}

KioskCartState::~KioskCartState() {
    // The re-check belongs to the page: it never fires over a page that is gone.
    if (couponTimer_) s_.timers.cancel(couponTimer_);
}

void KioskCartState::changed() {
    if (repaint) repaint();
}

QCoro::Task<void> KioskCartState::fetchBuffer() {
    // The token expires when this object is destroyed. A coroutine holds only a weak pointer to
    // it, so it can tell after a wait whether its members still exist.
    std::weak_ptr<int> alive = alive_;
    // Without a source bufferMinutes_ stays empty, and pay() then sets no ready time.
    if (!s_.bufferTime) co_return;
    const int64_t minutes = co_await s_.bufferTime();
    if (alive.expired()) co_return;
    bufferMinutes_ = minutes;
}

void KioskCartState::start() {
    // Neither this nor the coupon request is awaited, so the page paints at once and the answers
    // are filled in when they come.
    fetchBuffer();
    getCoupons();
    // Asked only while the rate is 0, so a rate once found stays the same for this cart even if
    // start() runs again.
    if (surchargePercent_ == 0 && s_.surcharge) surchargePercent_ = s_.surcharge();
    changed();
}

// Without the discount this is the plain subtotal, with no surcharge in it either. DISCOUNT is a
// percentage, 0 while no coupon is selected.
double KioskCartState::getCartTotal(bool withDiscount) const {
    if (!withDiscount) return cartSubtotal(cart_.lines);
    const double d = selectedCoupon_ ? selectedCoupon_->result.DISCOUNT : 0;
    return cartTotal(cart_.lines, surchargePercent_, d);
}

// A combo stands where its first line stands: lines A, combo k, B, combo k give the entries {0},
// {1, 3}, {2}. Each entry holds at least one line, which the edit methods rely on when they take
// front(). The positions hold only until the cart next changes.
std::vector<KioskCartState::Entry> KioskCartState::entries() const {
    std::vector<Entry> out;
    for (size_t i = 0; i < cart_.lines.size(); ++i) {
        const auto& key = cart_.lines[i].comboBatch;
        if (!key) {
            out.push_back(Entry{std::nullopt, {i}});
            continue;
        }
        // A plain entry has no key, so it never matches the set key searched for here.
        auto it = std::find_if(out.begin(), out.end(), [&](const Entry& e) { return e.comboKey == key; });
        if (it == out.end()) out.push_back(Entry{key, {i}});
        else it->lines.push_back(i);
    }
    return out;
}

std::string KioskCartState::comboName(const Entry& e) const {
    if (e.lines.empty()) return {};
    auto combo = s_.checkout.data.deals().comboCoreSingle(cart_.lines[e.lines.front()].comboId);
    // A failed lookup and a combo that is no longer there both give an empty name.
    if (!combo || !*combo) return {};
    return (*combo)->comboName;
}

double KioskCartState::comboPrice(const Entry& e) const {
    // Line by line in cents, as the cart's subtotal and the bill add them.
    int64_t cents = 0;
    for (size_t i : e.lines) {
        const auto& l = cart_.lines[i];
        // rateOfDiscount is a percentage of the line: 2 at 5.00 with 10 gives 10.00 - 1.00 = 9.00,
        // added as 900 cents.
        const double amount = l.tempRate * l.count;
        cents += toCents(amount - amount * l.rateOfDiscount.value_or(0) / 100.0);
    }
    return fromCents(cents);
}

std::string KioskCartState::surchargeLine() const {
    if (surchargePercent_ <= 0) return {};
    // Rounded for display only: a rate of 12.5 reads as 13 % here, while getCartTotal() still
    // reckons with 12.5.
    return "* " + std::to_string(static_cast<int64_t>(std::llround(surchargePercent_))) + " % Surcharge Applied ";
}

// --- coupons ---

QCoro::Task<void> KioskCartState::getCoupons() {
    std::weak_ptr<int> alive = alive_;
    KioskServices& services = s_.checkout.services;
    std::optional<std::vector<coupon::CouponData>> answer = co_await services.coupons();
    // No answer leaves the known coupons as they were, and a coupon applied while the request ran
    // is not asked about again.
    if (alive.expired() || !answer || couponApplied_) co_return;
    allCoupons_ = std::move(*answer);
    filterCoupons();
    const bool applied = couponApplied_;
    co_await selectCoupon(applied);
}

void KioskCartState::filterCoupons() {
    // The default total is used, so the surcharge and the discount of a selected coupon count
    // towards the bounds. The offer is rebuilt from the full list each time, so a coupon dropped
    // at one total can come back at another.
    const double total = getCartTotal();
    offeredCoupons_.clear();
    // Both bounds of a coupon hold on their own: a coupon for orders up to 50 is never offered for 80.
    for (const auto& c : allCoupons_)
        if (c.offeredFor(total)) offeredCoupons_.push_back(c);
}

QCoro::Task<void> KioskCartState::selectCoupon(bool applied) {
    if (applied || offeredCoupons_.empty()) co_return;
    std::weak_ptr<int> alive = alive_;
    KioskScreens& screens = s_.checkout.screens;
    // The dialog gets its own copy, because the re-check timer may rebuild offeredCoupons_ while
    // it is open.
    std::vector<coupon::CouponData> offered = offeredCoupons_;
    std::optional<coupon::CouponData> picked = co_await screens.couponDialog(std::move(offered));
    if (alive.expired()) co_return;
    // Closing the dialog without a pick leaves an earlier selection in place.
    if (picked) {
        selectedCoupon_ = std::move(*picked);
        couponApplied_ = true;
        // The saving is taken from the subtotal: 40.00 with a DISCOUNT of 10 shows 4.00 saved.
        std::string saved = moneyText(getCartTotal(false) * selectedCoupon_->result.DISCOUNT / 100.0);
        changed();
        co_await screens.overlay(KioskOverlay::CouponApplied, std::move(saved));
        if (alive.expired()) co_return;
    }
    changed();
}

void KioskCartState::couponBounce() {
    changed();
    // Each change restarts the wait: changes at 0, 400 and 900 ms lead to one check at 1900 ms.
    if (couponTimer_) s_.timers.cancel(couponTimer_);
    std::weak_ptr<int> alive = alive_;
    couponTimer_ = s_.timers.start(kCouponRecheck, [this, alive]() {
        if (alive.expired()) return;
        // Cleared before the dialog opens, so the fired timer no longer counts as pending and is
        // not cancelled later.
        couponTimer_ = 0;
        filterCoupons();
        selectCoupon(false);
    });
}

QCoro::Task<void> KioskCartState::couponCodeLink() {
    couponApplied_ = false;
    // Offers the list as last filtered, with no new request; if it is empty, no dialog opens.
    co_await selectCoupon(false);
}

// --- entries ---

void KioskCartState::plus(size_t entry) {
    const auto list = entries();
    // Combos are refused here: their lines change together, through changeCombo() or
    // deleteCombo().
    if (entry >= list.size() || list[entry].comboKey) return;
    OrderModel& l = cart_.lines[list[entry].lines.front()];
    const double old = l.count;
    l.count = old + 1;
    rescaleModifiers(l, old, l.count);
    couponBounce();
}

void KioskCartState::minus(size_t entry) {
    const auto list = entries();
    if (entry >= list.size() || list[entry].comboKey) return;
    const size_t at = list[entry].lines.front();
    OrderModel& l = cart_.lines[at];
    if (l.count > 0) {
        const double old = l.count;
        l.count = old - 1;
        if (l.count > 0) rescaleModifiers(l, old, l.count);
    }
    // A count of 1 ends here: it drops to 0, skips the rescaling and the line goes. Erasing
    // invalidates l, so nothing may use it after this.
    if (l.count <= 0) cart_.lines.erase(cart_.lines.begin() + static_cast<std::ptrdiff_t>(at));
    // The lower total may no longer fit the coupon, so the total carries no discount until another
    // is picked.
    selectedCoupon_.reset();
    couponBounce();
}

QCoro::Task<void> KioskCartState::change(size_t entry) {
    const auto list = entries();
    if (entry >= list.size() || list[entry].comboKey) co_return;
    std::weak_ptr<int> alive = alive_;
    KioskScreens& screens = s_.checkout.screens;
    const size_t at = list[entry].lines.front();
    // The line is found again by its product object after the page: the cart may have moved meanwhile.
    const OrderModel before = cart_.lines[at];
    ProductObject edit = productForEdit(before, s_.checkout.data.menu());
    std::optional<ProductObject> p = co_await screens.productPage(std::move(edit), true, std::nullopt);
    if (alive.expired() || !p) co_return;
    // The edit is dropped unless the same position still holds the same product with the same
    // count; otherwise it could overwrite another line.
    if (at >= cart_.lines.size() || cart_.lines[at].menu.id != before.menu.id || cart_.lines[at].count != before.count) co_return;
    if (p->count == 0) cart_.lines.erase(cart_.lines.begin() + static_cast<std::ptrdiff_t>(at));
    else applyEditedProduct(cart_.lines[at], *p);
    changed();
}

void KioskCartState::deleteCombo(size_t entry) {
    const auto list = entries();
    if (entry >= list.size() || !list[entry].comboKey) return;
    const std::string key = *list[entry].comboKey;
    cart_.lines.erase(std::remove_if(cart_.lines.begin(), cart_.lines.end(), [&](const OrderModel& l) { return l.comboBatch == key; }),
                      cart_.lines.end());
    // The note of the offered product goes with its lines, so no key is left pointing at a line
    // that was removed.
    cart_.offeredWith.erase(key);
    changed();
}

std::optional<size_t> KioskCartState::entryOf(const std::string& comboKey) const {
    const auto list = entries();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].comboKey == comboKey) return i;
    return std::nullopt;
}

// The combo is not edited line by line: its old lines are removed and new ones built from the
// page's choice are appended, so it moves to the end of the cart.
QCoro::Task<void> KioskCartState::changeCombo(size_t entry) {
    const auto list = entries();
    if (entry >= list.size() || !list[entry].comboKey) co_return;
    std::weak_ptr<int> alive = alive_;
    DatabaseController& data = s_.checkout.data;
    KioskScreens& screens = s_.checkout.screens;
    const std::string key = *list[entry].comboKey;
    auto combo = data.deals().comboCoreSingle(cart_.lines[list[entry].lines.front()].comboId);
    if (!combo || !*combo) co_return;  // gone: it can only be deleted
    ComboObject copy = **combo;
    std::optional<std::vector<ComboGroupCart>> groups = co_await screens.comboPage(std::move(copy), true);
    // The combo may have been deleted while the page was open; it is looked up by key, since its
    // position may have shifted.
    if (alive.expired() || !groups || !entryOf(key)) co_return;

    // The product the combo was offered with stays in it, as it was set up.
    std::optional<ProductObject> offered;
    if (auto it = cart_.offeredWith.find(key); it != cart_.offeredWith.end())
        for (const auto& l : cart_.lines)
            if (l.comboBatch == key && l.id == it->second) {
                // Copied out before the old lines are erased below, with the line's count put on
                // the product.
                offered = l.menu;
                offered->count = static_cast<int64_t>(l.count);
            }
    std::vector<ComboGroupObject> chosen;
    for (const auto& g : *groups) chosen.push_back(g.comboGroupObject);
    // The original combo is the fallback when no group was chosen or the lookup finds no match.
    ComboObject priced = **combo;
    if (!chosen.empty()) {
        auto first = data.deals().findFirstComboCore(chosen);
        if (first && *first) priced = **first;
    }
    const auto found = comboEntries(data.menu(), *groups);
    cart_.lines.erase(std::remove_if(cart_.lines.begin(), cart_.lines.end(), [&](const OrderModel& l) { return l.comboBatch == key; }),
                      cart_.lines.end());
    cart_.offeredWith.erase(key);
    auto lines = comboLines(priced, found, offered ? &*offered : nullptr, cart_.keys, kioskStaffId(s_.checkout.pref, 0), uuidV1());
    // The offered product's line is taken to be the last one comboLines() returns. Its id is noted
    // under the new key so the next change finds it again, and this must happen before the lines
    // are moved into the cart.
    if (offered && !lines.empty()) cart_.offeredWith[*lines.back().comboBatch] = *lines.back().id;
    for (auto& l : lines) cart_.lines.push_back(std::move(l));
    changed();
}

// --- checkout ---

QCoro::Task<void> KioskCartState::pay() {
    if (!canPay()) co_return;
    // Set before the first wait, so canPay() refuses a second tap while this run is open.
    paying_ = true;
    changed();
    std::weak_ptr<int> alive = alive_;
    KioskCheckout::Services services = s_.checkout;
    SelfkioskController& kiosk = s_.kiosk;
    struct Done {
        KioskCartState* self;
        std::weak_ptr<int> alive;
        // Runs on each way out of pay(), early returns included, so the button comes back. It
        // makes its own liveness test, as the frame may end after the page.
        ~Done() {
            if (alive.expired()) return;
            self->paying_ = false;
            self->changed();
        }
    } done{this, alive};

    const bool applied = couponApplied_;
    co_await selectCoupon(applied);
    if (alive.expired()) co_return;
    const std::string body = services.pref.get(key::DISCAILMER_BODY);
    if (!body.empty()) {
        std::string heading = services.pref.get(key::DISCAILMER_HEADING);
        std::string text = body;
        co_await services.screens.disclaimer(std::move(heading), std::move(text));
        if (alive.expired()) co_return;
    }
    if (!suggestionsShown_) {
        std::vector<OrderModel> items = kiosk.getFilteredSuggestedItems(cart_.lines);
        // Set even when there is nothing to suggest: the question comes up at most once per cart
        // state, so the next tap after adding items goes on to the payment choice.
        suggestionsShown_ = true;
        if (!items.empty()) {
            std::optional<std::vector<OrderModel>> picked = co_await services.screens.suggestions(std::move(items));
            if (alive.expired() || !picked) co_return;
            if (!picked->empty()) {
                for (auto& l : *picked) cart_.lines.push_back(std::move(l));
                co_return;  // the customer sees the new total first
            }
        }
    }
    const int choice = co_await services.screens.paymentChoice();
    // The page answers with a plain number; one outside Card to Qr ends the run before the cast
    // below, and lastOutcome_ keeps its earlier value.
    if (alive.expired() || choice < KioskCheckout::Card || choice > KioskCheckout::Qr) co_return;

    KioskCheckout::Order order;
    // A copy: edits made to the cart while the payment runs do not reach the order.
    order.lines = cart_.lines;
    order.context = context_;
    order.surchargePercent = surchargePercent_;
    order.discount = selectedCoupon_ ? selectedCoupon_->result.DISCOUNT : 0;
    // Minutes become milliseconds from now: 15 adds 900000. A missing or zero buffer, or the
    // setting turned off, leaves readyTime unset.
    if (bufferMinutes_ && *bufferMinutes_ != 0 && services.pref.get(key::KIOSK_BUFFER_TIME_USAGE))
        order.readyTime = services.clock.nowMs() + *bufferMinutes_ * 60000;
    // Both amounts travel along: the card and QR payments ask for the total, while the ticket is
    // given the subtotal with the surcharge and discount beside it.
    order.total = getCartTotal(true);
    order.subtotal = getCartTotal(false);
    const KioskCheckout::Outcome out = co_await placeOrder(services, std::move(order), static_cast<KioskCheckout::Choice>(choice));
    if (alive.expired()) co_return;
    lastOutcome_ = out;
}

}  // namespace vorn
