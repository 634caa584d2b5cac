/*
 * Drives the kiosk's menu and cart states with scripted screens in place of a customer. A test
 * first queues the answers the dialogs will get, then calls a tap, plus, minus or change on the
 * state, and finally checks the cart's lines and what the screens recorded. The state edits the
 * KioskCart it is given, so results are read from the test's own cart or from menu.cart(). The
 * delayed coupon check runs on the test timers, so timers.advance() decides to the millisecond
 * when it fires.
 */
#include <gtest/gtest.h>

#include <QCoroTask>

#include "KioskWorld.h"
#include "kiosk/KioskCartState.h"
#include "kiosk/KioskMenuState.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// A bound of 0 means no bound: couponOf(2, 20, 0, 10) is offered from 20.00 upwards without a
// limit. The discount is a percentage, and the two defaults make a live kiosk coupon.
coupon::CouponData couponOf(int64_t id, int64_t min, int64_t max, double discount, int64_t isKiosk = 1, int64_t isDelete = 0) {
    coupon::CouponData c;
    c.id = id;
    c.name = "C" + std::to_string(id);
    c.rules.MINORDERVALUE = min;
    c.rules.MAXORDERVALUE = max;
    c.result.DISCOUNT = discount;
    c.isKiosk = isKiosk;
    c.isDelete = isDelete;
    return c;
}

class KioskCartTest : public KioskWorld {
protected:
    void SetUp() override {
        KioskWorld::SetUp();
        burger = cat.product(1, "Burger", 8.00);
        fries = cat.product(2, "Fries", 3.00);
        cola = cat.product(3, "Cola", 2.00);
    }
    KioskMenuState::Services menuServices() { return {data(), *kiosk, screens, pref(), term.clock, timers, {}}; }
    // The card controller is left null because no test on this fixture presses pay. The two
    // lambdas read buffer and surcharge when they are called, so a test that wants a surcharge
    // sets the field before it opens the cart.
    KioskCartState::Services cartServices() {
        KioskCheckout::Services checkout{data(), screens, screens, term.dialogs, pref(), term.clock, term.ids, nullptr};
        return {checkout, *kiosk, timers, [this]() -> QCoro::Task<int64_t> { co_return buffer; }, [this]() { return surcharge; }};
    }
    // The state works on the caller's cart, so that cart must outlive the returned state;
    // declaring the cart first in a test gives this order. start() already makes the first coupon
    // check, so the coupons and any queued answer have to be on the screens before this call.
    std::unique_ptr<KioskCartState> openCart(KioskCart& c) {
        auto s = std::make_unique<KioskCartState>(cartServices(), c, KioskContext{});
        s->start();
        return s;
    }
    // The price is for one unit: line(burger, 10, 8.00) adds 80.00 to the cart.
    OrderModel line(const ProductObject& p, double count, double price) {
        OrderModel l;
        l.menu = p;
        l.count = count;
        l.tempRate = price;
        return l;
    }

    ProductObject burger, fries, cola;
    int64_t buffer = 20;
    double surcharge = 0;
};

}  // namespace

TEST_F(KioskCartTest, CouponsOfferedForTheCartTotal) {
    struct Case {
        const char* what;
        coupon::CouponData coupon;
        bool offered;
    };
    // The cart totals 80.00.
    const std::vector<Case> cases = {
        {"no bounds", couponOf(1, 0, 0, 10), true},
        {"a minimum met", couponOf(2, 20, 0, 10), true},
        {"both bounds met", couponOf(3, 20, 100, 10), true},
        {"over a maximum of its own", couponOf(4, 0, 50, 10), false},
        {"over the maximum", couponOf(5, 20, 50, 10), false},
        {"below the minimum", couponOf(6, 81, 0, 10), false},
        {"the bounds are inclusive", couponOf(7, 80, 80, 10), true},
        {"not a kiosk coupon", couponOf(8, 0, 0, 10, 0), false},
        {"deleted", couponOf(9, 0, 0, 10, 1, 1), false},
    };
    // The screens supply the whole list, refused coupons included, so choosing among them is left
    // to the cart state under test.
    std::vector<coupon::CouponData> all;
    for (const auto& c : cases) all.push_back(c.coupon);
    screens.coupons_ = all;
    KioskCart c(term.clock);
    c.lines.push_back(line(burger, 10, 8.00));
    auto cart = openCart(c);
    ASSERT_EQ(screens.couponDialogs.size(), 1u);  // offered at once, nothing picked
    std::set<int64_t> offered;
    for (const auto& o : cart->offeredCoupons()) offered.insert(o.id);
    for (const auto& c : cases) EXPECT_EQ(offered.count(c.coupon.id) == 1, c.offered) << c.what;
    EXPECT_FALSE(cart->selectedCoupon());
}

TEST_F(KioskCartTest, SurchargeAndCouponTotals) {
    surcharge = 10;
    screens.coupons_ = std::vector<coupon::CouponData>{couponOf(1, 0, 0, 15)};
    // This answer is taken by the coupon dialog that opens as the cart starts, so it has to be
    // queued before openCart().
    screens.couponAnswers.push_back(couponOf(1, 0, 0, 15));
    KioskCart c(term.clock);
    c.lines.push_back(line(burger, 1, 100.00));
    auto cart = openCart(c);
    EXPECT_TRUE(cart->couponApplied());
    EXPECT_DOUBLE_EQ(cart->getCartTotal(false), 100.00);
    // Both percentages are taken from the 100.00 before either is applied: 100.00 - 15.00 + 10.00
    // = 95.00. Applying one on top of the other would give 93.50.
    EXPECT_DOUBLE_EQ(cart->getCartTotal(), 95.00);
    ASSERT_EQ(screens.overlays.size(), 1u);
    EXPECT_EQ(screens.overlays[0].second, "15.00");
    EXPECT_EQ(cart->surchargeLine(), "* 10 % Surcharge Applied ");
    EXPECT_EQ(cart->bufferMinutes(), 20);
}

// Quick changes re-check the coupons once, a second after the last; the re-check goes with the page.
TEST_F(KioskCartTest, CoalescedCouponRecheck) {
    screens.coupons_ = std::vector<coupon::CouponData>{couponOf(1, 20, 0, 10)};
    KioskCart c(term.clock);
    c.lines.push_back(line(burger, 1, 8.00));  // 8.00: nothing qualifies yet
    c.lines.push_back(line(fries, 1, 3.00));
    auto cart = openCart(c);
    EXPECT_TRUE(screens.couponDialogs.empty());
    // Burgers at 16.00 and fries at 3.00 make 19.00, still under the coupon's minimum of 20, but
    // the wait of one second starts all the same.
    cart->plus(0);
    timers.advance(600);
    cart->plus(0);  // 24.00 now
    // With the fries the cart is now at 27.00 and the coupon qualifies. A timer left from the
    // first plus would fire 400 ms into this advance, so the empty list afterwards shows that the
    // second plus restarted the wait.
    timers.advance(999);
    EXPECT_TRUE(screens.couponDialogs.empty());
    timers.advance(1);
    EXPECT_EQ(screens.couponDialogs.size(), 1u);

    // Minus on a one-unit line removes it and the coupon it had; the check comes again.
    screens.couponAnswers.push_back(couponOf(1, 20, 0, 10));
    // The link opens the dialog at once, without the timer. That is the second dialog, and the
    // answer queued above selects the coupon.
    QCoro::waitFor(cart->couponCodeLink());
    EXPECT_TRUE(cart->selectedCoupon());
    cart->minus(1);
    EXPECT_EQ(c.lines.size(), 1u);
    EXPECT_FALSE(cart->selectedCoupon());
    // This flag stays true although the coupon is gone, so it cannot tell whether a discount is in
    // force; selectedCoupon() does.
    EXPECT_TRUE(cart->couponApplied());
    timers.advance(1000);
    // The burgers alone come to 24.00, which still meets the minimum of 20, so the delayed check
    // opens a third dialog.
    EXPECT_EQ(screens.couponDialogs.size(), 3u);

    cart->plus(0);
    EXPECT_TRUE(cart->couponRecheckPending());
    cart.reset();  // the page closes
    // The state has to cancel its timer when it is destroyed; one left behind would call into a
    // freed object.
    EXPECT_EQ(timers.pending(), 0u);
    timers.advance(2000);
    EXPECT_EQ(screens.couponDialogs.size(), 3u);
}

TEST_F(KioskCartTest, PlusMinusAndChangeOfAPlainLine) {
    KioskCart c(term.clock);
    OrderModel l = line(burger, 2, 8.00);
    l.modifiers.push_back(ModifierModel{9, 3, 4, "Cheese", 0.5, std::nullopt});
    c.lines.push_back(l);
    auto cart = openCart(c);
    cart->plus(0);
    EXPECT_DOUBLE_EQ(c.lines[0].count, 3);
    // A modifier's quantity follows the count of its line, up to 3 and back to 2, so each burger
    // keeps its cheese.
    EXPECT_EQ(c.lines[0].modifiers[0].quantity, 3);
    cart->minus(0);
    EXPECT_DOUBLE_EQ(c.lines[0].count, 2);
    EXPECT_EQ(c.lines[0].modifiers[0].quantity, 2);

    cat.size(31, 1, "Large", 9.50);
    // The page is opened with a product rebuilt from the line, with its count, price and modifiers
    // filled in. These expectations run inside change(), and the product returned here then
    // overwrites the line in place.
    screens.productPageAnswer = [](ProductObject p, bool isEdit, std::optional<ComboGroupCart>) {
        EXPECT_TRUE(isEdit);
        EXPECT_EQ(p.count, 2);
        EXPECT_DOUBLE_EQ(p.salePrice, 8.00);
        EXPECT_EQ(p.selectedModifiers.size(), 1u);
        SizesObject large;
        large.id = 31;
        large.sizeName = "Large";
        large.sizeAmount = 9.50;
        p.selectedSize = large;
        p.count = 1;
        return std::optional<ProductObject>(p);
    };
    QCoro::waitFor(cart->change(0));
    EXPECT_DOUBLE_EQ(c.lines[0].count, 1);
    // The new unit price comes from the chosen size's amount, not from the 8.00 the line had
    // before.
    EXPECT_DOUBLE_EQ(c.lines[0].tempRate, 9.50);
    EXPECT_EQ(c.lines[0].size, "Large");
    EXPECT_EQ(c.lines[0].sizeId, 31);

    screens.productPageAnswer = [](ProductObject, bool, std::optional<ComboGroupCart>) { return std::optional<ProductObject>{}; };
    QCoro::waitFor(cart->change(0));  // cancelled: unchanged
    EXPECT_DOUBLE_EQ(c.lines[0].tempRate, 9.50);
}

// The combo's price on its tile is the combo's total, however its lines' shares round: 9.50 with a 3.20 coffee,
// a 4.50 cake and the 4.50 product it was offered with is 14.00, though the three shares round to 13.99.
TEST_F(KioskCartTest, ComboTileShowsTheComboTotal) {
    ProductObject coffee = cat.product(61, "Short Black", 3.20);
    ProductObject cake = cat.product(62, "Brownie", 4.50);
    ProductObject offeredWith = cat.product(63, "Flat White", 4.50);
    ComboObject meal = cat.combo(6, "Coffee & Cake", 9.50);
    auto coffees = cat.comboGroup(61, 6, "Coffee", 1, 1);
    auto cakes = cat.comboGroup(62, 6, "Cake", 1, 1);
    // The group comes first and the product second; the numbers 61 and 62 serve as ids of both.
    cat.inGroup(61, 61);
    cat.inGroup(62, 62);
    cat.offersCombo(63, 6);
    KioskMenuState menu(menuServices(), KioskContext{});
    menu.loadData();
    screens.offers.push_back(
        ComboBundleResult{std::vector<ComboGroupCart>{chosen(coffees, {{coffee, 1}}), chosen(cakes, {{cake, 1}})}, meal});
    QCoro::waitFor(menu.productTap(offeredWith));
    ASSERT_EQ(menu.cart().lines.size(), 3u);
    EXPECT_DOUBLE_EQ(cartSubtotal(menu.cart().lines), 14.00);
    auto cart = openCart(menu.cart());
    const auto entries = cart->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_DOUBLE_EQ(cart->comboPrice(entries[0]), 14.00);
}

// Entries are grouped by position and combo key; a combo offered with a product keeps that product and
// the offer's pricing when it is changed.
TEST_F(KioskCartTest, CombosFromTheOfferChangeAndDelete) {
    ComboObject meal = cat.combo(5, "Meal", 5.00);
    auto sides = cat.comboGroup(51, 5, "Side", 1, 2);
    cat.inGroup(51, 2);
    // The last argument is an extra charge for each unit, so two colas add 2.00 to the combo.
    cat.inGroup(51, 3, 1.00);
    cat.offersCombo(1, 5);
    KioskMenuState menu(menuServices(), KioskContext{});
    menu.loadData();
    screens.offers.push_back(ComboBundleResult{std::vector<ComboGroupCart>{chosen(sides, {{fries, 1}, {cola, 2}})}, meal});
    QCoro::waitFor(menu.productTap(burger));
    ASSERT_EQ(screens.offered.size(), 1u);
    QCoro::waitFor(menu.productTap(fries));  // a plain line between
    auto& c = menu.cart();
    ASSERT_EQ(c.lines.size(), 4u);
    // The combo is 5.00, two colas add 2.00 and the burger it was offered with costs 8.00, which
    // makes 15.00; the plain fries add 3.00.
    EXPECT_DOUBLE_EQ(cartSubtotal(c.lines), 15.00 + 3.00);

    auto cart = openCart(c);
    auto entries = cart->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].lines.size(), 3u);
    EXPECT_EQ(cart->comboName(entries[0]), "Meal");
    EXPECT_DOUBLE_EQ(cart->comboPrice(entries[0]), 15.00);
    EXPECT_FALSE(entries[1].comboKey);

    // Changed to one cola: 5.00 + 1.00 extra + the burger at 8.00.
    screens.comboPages.push_back(std::vector<ComboGroupCart>{chosen(sides, {{cola, 1}})});
    QCoro::waitFor(cart->changeCombo(0));
    // An entry holds indexes into the cart's lines, and the change moves the combo behind the
    // fries, so a list read before it is stale and must be fetched again.
    entries = cart->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].comboKey);  // the plain line now comes first
    ASSERT_EQ(entries[1].lines.size(), 2u);
    EXPECT_EQ(c.lines[entries[1].lines.back()].menu.id, 1);
    EXPECT_DOUBLE_EQ(cart->comboPrice(entries[1]), 14.00);

    // The argument is the position of an entry, not of a line. Entry 1 covers the cola and the
    // burger; both go, and so does the record of the product the combo was offered with.
    cart->deleteCombo(1);
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].menu.id, 2);
    EXPECT_TRUE(c.offeredWith.empty());
}

TEST_F(KioskCartTest, MenuTilesAndTheOffer) {
    ComboObject meal = cat.combo(5, "Meal", 5.00);
    cat.combo(6, "Gone", 4.00, 1);
    cat.offersCombo(1, 5);
    cat.offersCombo(1, 6);
    // Fries have only the withdrawn combo, while the burger has one live and one withdrawn, so the
    // two taps below show both outcomes of the filter.
    cat.offersCombo(2, 6);
    KioskMenuState menu(menuServices(), KioskContext{});
    menu.loadData();
    // Only live combos are offered; with none the product goes straight to its page.
    QCoro::waitFor(menu.productTap(fries));
    EXPECT_TRUE(screens.offered.empty());
    QCoro::waitFor(menu.productTap(burger));  // "No Thanks"
    ASSERT_EQ(screens.offered.size(), 1u);
    ASSERT_EQ(screens.offered[0].size(), 1u);
    EXPECT_EQ(screens.offered[0][0].comboId, 5);
    // The combo page left without a choice: a plain line, never the combo price on the burger alone.
    screens.offers.push_back(ComboBundleResult{std::nullopt, meal});
    QCoro::waitFor(menu.productTap(burger));
    // Cancel on the product page adds nothing, a chosen combo neither.
    screens.offers.push_back(ComboBundleResult{std::vector<ComboGroupCart>{}, meal});
    screens.productPageAnswer = [](ProductObject, bool, std::optional<ComboGroupCart>) { return std::optional<ProductObject>{}; };
    QCoro::waitFor(menu.productTap(burger));
    const auto& lines = menu.cart().lines;
    // The fries, the burger whose offer was refused and the burger whose combo page was left make
    // three lines; the last tap adds none.
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_FALSE(l.comboBatch.has_value());
    EXPECT_DOUBLE_EQ(lines[2].tempRate, 8.00);
    // The badge counts product 1 over both of its separate lines.
    EXPECT_EQ(menu.badge(1), 2);
    EXPECT_EQ(lines[0].batch, "uuid-1");
    // The page's product is a fresh copy each time.
    for (const auto& p : screens.productPages) EXPECT_EQ(p.count, 0);
}
