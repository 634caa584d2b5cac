/*
 * Checks a customer's visit to the kiosk, from the landing choice through the pager and suggested
 * items to the thank-you page, and the idle return that ends a visit left alone. A test writes
 * preferences, builds a state object from the fixture's services, calls it and reads what changed.
 * Scripted screens supply pager answers and record the menus opened, and timers advanced by hand
 * stand in for waiting. The tests of covering dialogs use a real Navigator, whose stack the
 * callbacks read. Settings persist between the steps of a test, so their order matters.
 */
#include <gtest/gtest.h>

#include <QCoroTask>

#include "KioskWorld.h"
#include "base/Navigator.h"
#include "customers/CustomerRoutes.h"
#include "kiosk/KioskRoutes.h"
#include "order/OrderRoutes.h"
#include "kiosk/IdleReturn.h"
#include "kiosk/KioskHelpers.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/LandingState.h"
#include "kiosk/SuggestionState.h"
#include "printing/PrintingSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class KioskFlowTest : public KioskWorld {
protected:
    // tablesOn is read through this at each call, so a later change to the flag reaches a state
    // already built, which must not outlive the fixture.
    LandingState::Services landing() {
        return {pref(), data().venue(), screens, timers, [this]() { return tablesOn; }};
    }
    bool tablesOn = true;
};

}  // namespace

// Which paths ask for a pager number, and what each visit carries.
TEST_F(KioskFlowTest, PagerStepAndOrderContext) {
    cat.tableGroup(1, "Ground");
    // The arguments are id, group and number. The lowest number over both groups would be 1 and
    // the first one added 12, so expecting 3 rules out both.
    cat.table(10, 1, 12);
    cat.table(11, 1, 3);
    cat.tableGroup(2, "Deck");
    cat.table(20, 2, 1);
    struct Case {
        const char* what;
        bool pagerOn;
        std::string label;
        bool tables;
        const char* path;  // "eat", "take", "tap"
        bool asks;
    };
    // Eating in asks whenever the setting is on. The take-out and direct paths skip the step when
    // the label speaks of a table, in either letter case, but an empty label still asks.
    const std::vector<Case> cases = {
        {"eat in asks whatever the label", true, "Table No", true, "eat", true},
        {"take out skips for a table label", true, "Table No", true, "take", false},
        {"the direct path skips for a table label", true, "TABLE", false, "tap", false},
        {"take out asks with an empty label", true, "", true, "take", true},
        {"the direct path asks with the pager label", true, "Buzzer", false, "tap", true},
        {"no pager step when it is off", false, "", true, "eat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh script drops the recorded menus and any unread pager answer; without it menus[0]
        // would still be the visit of the first case.
        screens = ScriptedKiosk{};
        pref().set(key::PAGER_ON_KIOSK, c.pagerOn);
        pref().set(key::PAGER_ON_KIOSK_LABEL, c.label);
        tablesOn = c.tables;
        // One answer is queued whether or not the case should ask, so an emptied queue proves that
        // the step ran and a leftover answer that it was skipped.
        screens.pagers.push_back(std::string(" 7 "));
        LandingState s(landing());
        const std::string path = c.path;
        if (path == "eat") QCoro::waitFor(s.eatIn());
        else if (path == "take") QCoro::waitFor(s.takeOut());
        else QCoro::waitFor(s.tap());
        ASSERT_EQ(screens.menus.size(), 1u);
        const KioskContext& k = screens.menus[0];
        EXPECT_EQ(screens.pagers.empty(), c.asks);
        EXPECT_EQ(k.pagerNumber, c.asks ? std::optional<std::string>(" 7 ") : std::nullopt);  // taken as typed
        EXPECT_EQ(k.orderType, path == "eat" ? kKioskDineIn : kKioskTakeout);
        if (path == "eat") {
            ASSERT_TRUE(k.table);
            EXPECT_EQ(k.table->table.tableId, 3);  // the lowest number of the first group
        } else {
            EXPECT_FALSE(k.table);
        }
        EXPECT_FALSE(s.showOptions());
    }
}

TEST_F(KioskFlowTest, EatInWithoutTables) {
    pref().set(key::PAGER_ON_KIOSK, true);
    {
        LandingState s(landing());
        QCoro::waitFor(s.eatIn());  // no group at all: on without table or pager
        ASSERT_EQ(screens.menus.size(), 1u);
        EXPECT_FALSE(screens.menus[0].table);
        EXPECT_FALSE(screens.menus[0].pagerNumber);
    }
    // Deck has a table, but an empty first group stops the visit instead of passing on to the
    // second.
    cat.tableGroup(1, "Empty");
    cat.tableGroup(2, "Deck");
    cat.table(20, 2, 1);
    LandingState s(landing());
    QCoro::waitFor(s.eatIn());  // the first group has no table: nothing opens
    EXPECT_EQ(screens.menus.size(), 1u);
    // The same state finds the table just added, so tables are looked up at the call and not kept
    // from construction. No answer is queued, which counts as a closed pager page.
    cat.table(10, 1, 4);
    QCoro::waitFor(s.eatIn());  // the pager page closed without a number: nothing opens
    EXPECT_EQ(screens.menus.size(), 1u);
}

TEST_F(KioskFlowTest, LandingOptionsHideAfterTenSeconds) {
    LandingState s(landing());
    QCoro::waitFor(s.tap());
    EXPECT_TRUE(s.showOptions());
    timers.advance(9999);
    EXPECT_TRUE(s.showOptions());
    timers.advance(1);
    EXPECT_FALSE(s.showOptions());
}

TEST_F(KioskFlowTest, PagerPage) {
    struct Case {
        std::string label, heading;
    };
    for (const Case& c : std::vector<Case>{{"", " Enter Your Pager"}, {"Buzzer", " Enter Your Buzzer"}}) {
        pref().set(key::PAGER_ON_KIOSK_LABEL, c.label);
        PagerDialogState p(pref());
        EXPECT_EQ(p.heading(), c.heading);
    }
    // Buzzer is still set from the last pass of the loop, which is why the message names it;
    // reordering the cases would change the expected text.
    PagerDialogState p(pref());
    EXPECT_EQ(p.submit(""), std::nullopt);
    EXPECT_EQ(p.emptyMessage(), "Please enter the Buzzer no");
    // Blanks count as an answer and come back untrimmed; the empty string above is refused and
    // leaves a message instead.
    EXPECT_EQ(p.submit("  "), std::optional<std::string>("  "));
}

// The idle return over its settings, a dialog on top and the setting switched off.
TEST_F(KioskFlowTest, IdleReturn) {
    struct Case {
        const char* what;
        bool on;
        std::string duration;
        bool covered;
        int64_t returnsAfterMs;  // -1: never
    };
    // Durations are texts in seconds, so "5" means 5000 ms, and a text that is no number falls
    // back to 60000 ms.
    const std::vector<Case> cases = {
        {"the default", true, "60", false, 60000}, {"not a number", true, "abc", false, 60000}, {"five seconds", true, "5", false, 5000},
        {"a dialog on top", true, "60", true, -1}, {"switched off", false, "60", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pref().set(key::AUTO_BACK_NAV_SELFKIOSK, c.on);
        pref().set(key::AUTO_BACK_NAV_SELFKIOSK_DURATION, c.duration);
        int landed = 0;
        IdleReturn idle({pref(), timers, [&]() { return !c.covered; }, [&]() { ++landed; }});
        idle.reset();
        if (c.returnsAfterMs < 0) {
            // 120000 ms is two full idle times. A covered page has seen its count run out and
            // begin again, while a switched-off one has no count running.
            timers.advance(120000);
            EXPECT_EQ(landed, 0);
            EXPECT_EQ(idle.running(), c.covered);  // under something it looks again later
            continue;
        }
        // With 60000 ms: 59000 pass, the count restarts, and 59999 more must not land although
        // 118999 have gone by in all. The next millisecond does.
        timers.advance(c.returnsAfterMs - 1000);
        idle.reset();  // a touch a second before: the count starts again
        timers.advance(c.returnsAfterMs - 1);
        EXPECT_EQ(landed, 0);
        timers.advance(1);
        EXPECT_EQ(landed, 1);
    }
    // A page that goes cancels its count.
    pref().set(key::AUTO_BACK_NAV_SELFKIOSK, true);
    // The counter sits outside the inner block because the callback refers to it; the closing
    // brace destroys just the IdleReturn, and the pending count must go with it.
    int landed = 0;
    {
        IdleReturn idle({pref(), timers, []() { return true; }, [&]() { ++landed; }});
        idle.reset();
    }
    timers.advance(120000);
    EXPECT_EQ(landed, 0);
}

namespace {

// A visit on the real route stack: the landing page, the menu, the cart.
struct VisitStack {
    // nav must stay the first member: members are initialised in declaration order and each id
    // comes from opening a page on it. That order also leaves the cart on top.
    Navigator nav;
    int landing = nav.open(routes::kKiosk);
    int menu = nav.open(routes::kKioskMenu);
    int cart = nav.open(routes::kKioskCart);
};

}  // namespace

// Whatever the customer walked away from over the cart goes with the order; a payment at the terminal and
// what staff have open stay, and are looked at again one idle time later.
TEST_F(KioskFlowTest, IdleReturnWhileADialogIsUp) {
    pref().set(key::AUTO_BACK_NAV_SELFKIOSK_DURATION, "60");
    struct Case {
        const char* what;
        std::vector<QString> above;  // opened over the cart, in order
        bool paying;
        bool returns;
    };
    // A payment under way does not hold the visit by itself: the disclaimer and the payment choice
    // still go while paying is true, but the snackbar then stays. One staff dialog on top is
    // enough to keep the coupon dialog beneath it as well.
    const std::vector<Case> cases = {
        {"the coupon dialog", {routes::kCouponDialog}, false, true},
        {"the disclaimer", {routes::kDisclaimer}, true, true},
        {"the suggested items", {routes::kKioskSuggestions}, true, true},
        {"the payment choice", {routes::kKioskPaymentChoice}, true, true},
        {"the card terminal's answer", {QStringLiteral("dialog:paymentAlertWithoutConfirm")}, true, true},
        {"an alert over the payment choice", {routes::kKioskPaymentChoice, QStringLiteral("dialog:showAlert")}, true, true},
        {"only a passing notice", {QStringLiteral("dialog:toast")}, false, true},
        {"a card payment under way", {QStringLiteral("dialog:snackbar")}, true, false},
        {"a staff PIN over the cart", {QStringLiteral("dialog:pinPad")}, false, false},
        {"a staff alert over the coupon dialog", {routes::kCouponDialog, QStringLiteral("dialog:printFailed")}, false, false},
        {"a kiosk page with its own count", {routes::kKioskProduct}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VisitStack v;
        bool paying = c.paying;
        std::vector<QCoro::Task<RouteResult>> asked;
        // push returns a task for the dialog's answer; the tasks are kept so that each can be
        // checked for an empty result after the return.
        for (const QString& r : c.above) asked.push_back(v.nav.push(r));
        // The last two callbacks, left out in the IdleReturn test, tell what lies over the cart
        // and whether a payment runs. Without them a covered page just waits; with them some
        // covers no longer delay the return.
        IdleReturn idle({pref(), timers, [&]() { return v.nav.currentId() == v.cart; }, [&]() { closeToLanding(v.nav); },
                         [&]() { return kioskCover(v.nav, v.cart); }, [&]() { return paying; }});
        idle.reset();
        timers.advance(59999);
        EXPECT_EQ(v.nav.currentId(), v.nav.ids().back());
        EXPECT_TRUE(v.nav.isOpen(v.cart));
        timers.advance(1);
        if (c.returns) {
            EXPECT_EQ(v.nav.names(), QStringList{routes::kKiosk});
            for (auto& t : asked) EXPECT_FALSE(QCoro::waitFor(std::move(t)));  // every question answered with nothing
            continue;
        }
        EXPECT_TRUE(v.nav.isOpen(v.cart));
        EXPECT_TRUE(idle.running());
        // Once that is over, the cart left alone still goes.
        paying = false;
        while (v.nav.currentId() != v.cart) v.nav.pop();
        // The refused return at 60000 ms started a new count, and popping the dialogs does not
        // restart it. Another 60000 ms therefore ends it, now with the cart on top.
        timers.advance(60000);
        EXPECT_EQ(v.nav.names(), QStringList{routes::kKiosk});
    }
}

// The thank-you page returns to the landing page after 10 s whatever lies over it; a staff dialog over it
// stays open, over the landing page.
TEST_F(KioskFlowTest, OrderPlacedReturnsUnderADialog) {
    struct Case {
        const char* what;
        std::vector<QString> above;
        QStringList after;
    };
    const std::vector<Case> cases = {
        {"nothing over it", {}, {routes::kKiosk}},
        {"a printer's staff alert", {QStringLiteral("dialog:printFailed")}, {routes::kKiosk, QStringLiteral("dialog:printFailed")}},
        {"a toast and an alert", {QStringLiteral("dialog:toast"), QStringLiteral("dialog:showAlert")}, {routes::kKiosk}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Navigator nav;
        nav.open(routes::kKiosk);
        nav.open(routes::kKioskMenu);
        const int id = nav.open(routes::kKioskOrderPlaced);
        for (const QString& r : c.above) nav.open(r);
        // The page check is isOpen(id), not whether the page is on top as for the idle return, so
        // a dialog over it cannot delay the landing.
        OrderPlacedState placed({pref(), term.clock, timers, [&]() { return nav.isOpen(id); }, [&]() { closeToLanding(nav); }}, "A1",
                                TicketsObject{});
        placed.start();
        timers.advance(9999);
        EXPECT_TRUE(nav.isOpen(id));
        timers.advance(1);
        EXPECT_EQ(nav.names(), c.after);
    }
    // Left before its time (Escape): the return does nothing more.
    Navigator nav;
    nav.open(routes::kKiosk);
    const int id = nav.open(routes::kKioskOrderPlaced);
    int landed = 0;
    OrderPlacedState placed({pref(), term.clock, timers, [&]() { return nav.isOpen(id); }, [&]() { ++landed; }}, "A1", TicketsObject{});
    placed.start();
    // placed outlives its page here, so nothing but isOpen(id) turning false tells it not to land.
    nav.close(id);
    timers.advance(10000);
    EXPECT_EQ(landed, 0);
}

TEST_F(KioskFlowTest, KioskModuleSwitch) {
    pref().set(key::TERMINAL_ID, "7");
    KioskHelpers helpers(pref(), term.clock);
    struct Case {
        const char* permissions;
        bool shown;
    };
    // Empty permissions leave the kiosk shown. A switch that is on still needs this terminal in
    // its list, where the stored text "7" has to match the number 7.
    const std::vector<Case> cases = {
        {R"({})", true},
        {R"({"ENABLE_KIOSK": true, "ENABLE_KIOSKTERMINALS": [7]})", true},
        {R"({"ENABLE_KIOSK": true, "ENABLE_KIOSKTERMINALS": [9]})", false},
        {R"({"ENABLE_KIOSK": false})", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IdleReturn::kioskEnabled(helpers, Json::parse(c.permissions)), c.shown) << c.permissions;
}

TEST_F(KioskFlowTest, OrderPlacedReturnsAfterTenSeconds) {
    TicketsObject t;
    // kioskBufferTime is a moment on the clock, not a length: 20 x 60000 ms after now reads as 20
    // minutes.
    t.kioskBufferTime = term.clock.nowMs() + 20 * 60000;
    int landed = 0;
    OrderPlacedState placed({pref(), term.clock, timers, []() { return true; }, [&]() { ++landed; }}, "A12", t);
    placed.start();
    EXPECT_EQ(placed.lineOne(), "Thank You ! ");
    EXPECT_EQ(placed.readyLine(), "Your order will be ready in 20 minutes");
    timers.advance(9999);
    EXPECT_EQ(landed, 0);
    timers.advance(1);
    EXPECT_EQ(landed, 1);
    OrderPlacedState without({pref(), term.clock, timers, []() { return true; }, [&]() { ++landed; }}, "", TicketsObject{});
    EXPECT_EQ(without.readyLine(), "");
}

// The suggestion setting in its odd forms, and the lines it becomes.
TEST_F(KioskFlowTest, SuggestedProducts) {
    auto p12 = cat.product(12, "Cookie", 2.50);
    auto p40 = cat.product(40, "Muffin", 3.00);
    cat.size(70, 40, "Large", 4.00);
    struct Case {
        std::string setting;
        std::vector<int64_t> ids;
    };
    // Blank pieces, words and ids without a product drop out, while order and repeats stay:
    // "12,abc,,40" gives 12 and 40, and "40,12,40" gives three products.
    const std::vector<Case> cases = {
        {"", {}}, {",12", {12}}, {"12,abc,,40", {12, 40}}, {"40,12,40", {40, 12, 40}}, {"99,12", {12}}, {" 12 ", {12}},
    };
    for (const auto& c : cases) {
        pref().set(key::KIOSK_SELECTED_PRODUCTS, c.setting);
        std::vector<int64_t> got;
        for (const auto& p : kiosk->getAllSuggestedProducts()) got.push_back(p.id);
        EXPECT_EQ(got, c.ids) << "\"" << c.setting << "\"";
    }
    // From an empty setting the first add writes ",12"; the leading comma is the stored form,
    // which the reader accepts. Adding 12 again changes nothing.
    pref().set(key::KIOSK_SELECTED_PRODUCTS, "");
    kiosk->addSuggestedProducts(p12);
    kiosk->addSuggestedProducts(p40);
    kiosk->addSuggestedProducts(p12);
    EXPECT_EQ(pref().get(key::KIOSK_SELECTED_PRODUCTS), ",12,40");
    kiosk->deleteSuggestedProducts("12");
    EXPECT_EQ(pref().get(key::KIOSK_SELECTED_PRODUCTS), ",40");
    // Added back behind 40, product 12 now comes second, which fixes the order of the offers
    // checked below.
    kiosk->addSuggestedProducts(p12);

    // A product in the cart, also inside a combo, is not offered again.
    OrderModel inCombo;
    inCombo.menu = p12;
    inCombo.comboBatch = "1";
    EXPECT_TRUE(kiosk->getFilteredSuggestedItems({inCombo}).size() == 1u);
    auto offered = kiosk->getFilteredSuggestedItems({});
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].menu.id, 40);
    EXPECT_DOUBLE_EQ(offered[0].count, 1.0);
    EXPECT_DOUBLE_EQ(offered[0].tempRate, 3.00);  // the sale price, though it has sizes
    EXPECT_TRUE(offered[0].modifiers.empty());
    EXPECT_FALSE(offered[0].size);

    // The dialog: picking order, a second tap puts a line back.
    SuggestionState dialog(offered);
    EXPECT_FALSE(dialog.canAdd());
    // toggle takes an index into the offers: 1 is product 12 and 0 is product 40. Tapping 1 first
    // puts 12 first in chosen(), the reverse of the offered order.
    dialog.toggle(1);
    dialog.toggle(0);
    auto picked = dialog.chosen();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].menu.id, 12);
    EXPECT_EQ(picked[1].menu.id, 40);
    dialog.toggle(1);
    dialog.toggle(0);
    EXPECT_FALSE(dialog.canAdd());
}
