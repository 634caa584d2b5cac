/*
 * Gives kiosk tests a fixture in which the database is real to the code under test while pages,
 * time and outside services are played by the test. SetUp opens the terminal and builds the
 * controller on its data; after that, tests store records through the catalogue helper and hand
 * the scripted screens to the state they examine. A call to a screen may record its arguments in a
 * vector and take its answer from a deque, so answers must be queued before the call. TearDown
 * drops the controller before it closes the terminal.
 */
#pragma once
// A kiosk terminal over its own database: products, modifier groups, combos and tables put in as the back
// office sends them, the kiosk controller, timers on fake time, and scripted kiosk pages that record what
// they were shown.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ProductModifierObject.h"
#include "core/Uuid.h"
#include "deals/ComboGroupProductObject.h"
#include "deals/ProductsComboObject.h"
#include "fakes/ManualTimers.h"
#include "fakes/RecordingRelay.h"
#include "kiosk/KioskPorts.h"
#include "kiosk/SelfkioskController.h"
#include "support/TerminalDatabase.h"
#include "support/TestSupport.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

namespace vorn::test {

// The kiosk's pages and outside services, answered from queues the test fills; an empty queue answers
// as the page closed without a choice.
class ScriptedKiosk : public KioskScreens, public KioskServices {
public:
    // Elements are optional themselves, so a test can queue nullopt to have one visit closed
    // without a choice and a real answer for the next.
    std::deque<std::optional<std::string>> pagers;
    std::vector<KioskContext> menus;
    std::deque<std::optional<ComboBundleResult>> offers;
    // One inner list per call, so a test can check both how often combos were offered and which
    // ones.
    std::vector<std::vector<ComboObject>> offered;
    // The product page: given the product it was opened with, answers the set-up product or nothing.
    std::function<std::optional<ProductObject>(ProductObject, bool, std::optional<ComboGroupCart>)> productPageAnswer =
        [](ProductObject p, bool, std::optional<ComboGroupCart>) {
            // A product opened with no units comes back with one, as if the customer had confirmed
            // it unchanged; a count already set is kept. Tests replace the whole function to
            // answer otherwise.
            if (p.count == 0) p.count = 1;
            return std::optional<ProductObject>(std::move(p));
        };
    std::vector<ProductObject> productPages;
    std::deque<std::optional<std::vector<ComboGroupCart>>> comboPages;
    std::deque<std::optional<coupon::CouponData>> couponAnswers;
    std::vector<std::vector<coupon::CouponData>> couponDialogs;
    int disclaimers = 0;
    std::deque<std::optional<std::vector<OrderModel>>> suggestionAnswers;
    std::vector<std::vector<OrderModel>> suggested;
    std::deque<int> choices;
    std::vector<std::pair<KioskOverlay, std::string>> overlays;
    std::vector<std::pair<std::string, TicketsObject>> placed;
    int landings = 0;

    // Not a queue: each fetch answers this same value, and couponFetches tells how often it was
    // asked. Until a test sets it, the answer is nullopt, which differs from an empty list.
    std::optional<std::vector<coupon::CouponData>> coupons_;
    int couponFetches = 0;
    std::deque<bool> qrAnswers;
    std::vector<std::string> qrAmounts;
    std::vector<TicketsObject> receipts;
    std::vector<std::string> kitchen;
    std::vector<std::pair<std::string, Json>> notices;
    // What happened, in order: "receipt", "kitchen", "notice", "placed", "card".
    std::vector<std::string> events;

    // Takes the front answer out of the queue, so each is used once and in the order queued. When
    // the queue is empty the fallback is returned and nothing is changed.
    template <class T>
    static T next(std::deque<T>& q, T otherwise) {
        if (q.empty()) return otherwise;
        T v = std::move(q.front());
        q.pop_front();
        return v;
    }

    // These coroutines await nothing, so their tasks are already complete when the caller gets
    // them, and no event loop is needed for the answer.
    QCoro::Task<std::optional<std::string>> pagerNumber() override { co_return next(pagers, std::optional<std::string>{}); }
    void openMenu(KioskContext context) override { menus.push_back(std::move(context)); }
    QCoro::Task<std::optional<ComboBundleResult>> comboOffer(std::vector<ComboObject> combos) override {
        offered.push_back(std::move(combos));
        co_return next(offers, std::optional<ComboBundleResult>{});
    }
    QCoro::Task<std::optional<ProductObject>> productPage(ProductObject product, bool isEdit,
                                                          std::optional<ComboGroupCart> group) override {
        // The record is copied before the product is moved on to the answer function; in the other
        // order an emptied object would be recorded.
        productPages.push_back(product);
        co_return productPageAnswer(std::move(product), isEdit, std::move(group));
    }
    // The combo and the edit flag are not recorded; a test can steer this page but not see what it
    // was opened with.
    QCoro::Task<std::optional<std::vector<ComboGroupCart>>> comboPage(ComboObject, bool) override {
        co_return next(comboPages, std::optional<std::vector<ComboGroupCart>>{});
    }
    QCoro::Task<std::optional<coupon::CouponData>> couponDialog(std::vector<coupon::CouponData> offeredCoupons) override {
        couponDialogs.push_back(std::move(offeredCoupons));
        co_return next(couponAnswers, std::optional<coupon::CouponData>{});
    }
    QCoro::Task<void> disclaimer(std::string, std::string) override {
        ++disclaimers;
        co_return;
    }
    QCoro::Task<std::optional<std::vector<OrderModel>>> suggestions(std::vector<OrderModel> items) override {
        suggested.push_back(std::move(items));
        // The fallback is an optional that holds an empty list, not nullopt, so an unscripted
        // suggestion page answers with no items rather than with no answer.
        co_return next(suggestionAnswers, std::optional<std::vector<OrderModel>>{std::vector<OrderModel>{}});
    }
    QCoro::Task<int> paymentChoice() override { co_return next(choices, 0); }
    QCoro::Task<void> overlay(KioskOverlay which, std::string text) override {
        overlays.emplace_back(which, std::move(text));
        co_return;
    }
    void orderPlaced(std::string orderNumber, TicketsObject ticket) override {
        events.push_back("placed");
        placed.emplace_back(std::move(orderNumber), std::move(ticket));
    }
    void backToLanding() override { ++landings; }

    QCoro::Task<std::optional<std::vector<coupon::CouponData>>> coupons() override {
        ++couponFetches;
        co_return coupons_;
    }
    QCoro::Task<bool> qrPayment(std::string amountText) override {
        qrAmounts.push_back(amountText);
        // With nothing queued the payment is answered false, so a test that needs a paid order
        // must queue true first.
        co_return next(qrAnswers, false);
    }
    void printReceipt(TicketsObject ticket) override {
        events.push_back("receipt");
        receipts.push_back(std::move(ticket));
    }
    void printKitchen(std::string ticketId) override {
        events.push_back("kitchen");
        kitchen.push_back(std::move(ticketId));
    }
    void notify(std::string event, Json data) override {
        events.push_back("notice");
        notices.emplace_back(std::move(event), std::move(data));
    }
};

// The catalogue and venue records the kiosk reads, put in directly.
class KioskCatalogue {
public:
    // `db` answers the store once the data service is open.
    explicit KioskCatalogue(std::function<store::Store&()> db) : store_(std::move(db)) {}

    // Stores the product and returns the local copy. Changing that copy later has no effect on the
    // database until it is stored again. The helpers that return a record use EXPECT because
    // gtest's ASSERT works only in void functions; after a failed put the test goes on.
    ProductObject product(int64_t id, const std::string& name, double price, int64_t categoryId = 1) {
        ProductObject p = backOfficeProduct(id, name, price);
        p.categoryId = categoryId;
        EXPECT_TRUE(db().putLocal(p).ok());
        return p;
    }
    SizesObject size(int64_t id, int64_t productId, const std::string& name, double amount) {
        SizesObject s;
        s.id = id;
        s.productId = productId;
        s.sizeName = name;
        s.sizeAmount = amount;
        EXPECT_TRUE(db().putLocal(s).ok());
        return s;
    }
    // A modifier group linked to the product.
    ModifierCategoryObject group(int64_t id, const std::string& name, std::optional<int64_t> min, std::optional<int64_t> max,
                                 int64_t allowSame, int64_t mandatory, std::optional<int64_t> productId = std::nullopt) {
        ModifierCategoryObject c;
        c.id = c.modicatId = id;
        c.modifierscategoriesName = name;
        // A missing bound is stored as missing and not as 0; the setup page treats the two
        // differently.
        c.minModifier = min;
        c.maxModifier = max;
        c.allowSame = allowSame;
        c.isMandatory = mandatory;
        // The position follows the id, so a test orders its groups by the ids it picks.
        c.position = static_cast<int64_t>(id);
        EXPECT_TRUE(db().putLocal(c).ok());
        // Without a product the group is stored but linked to none.
        if (productId) {
            ProModiCatObject link;
            // The counter is shared with offersCombo(), so link ids are unique across both kinds
            // of link but may have gaps within one kind.
            link.id = nextLink_++;
            link.productId = *productId;
            link.modfiercatId = id;
            EXPECT_TRUE(db().putLocal(link).ok());
        }
        return c;
    }
    ModifiersObject modifier(int64_t id, int64_t groupId, const std::string& name, double price, int64_t preselect = 0) {
        ModifiersObject m;
        m.id = id;
        m.modifiersCategoryId = groupId;
        m.modifiersName = name;
        m.price = price;
        // Set explicitly so the modifier is stored as not deleted.
        m.isDelete = 0;
        m.position = std::to_string(id);
        m.preselect = preselect;
        EXPECT_TRUE(db().putLocal(m).ok());
        return m;
    }
    // Passing isDelete = 1 stores a combo that is marked deleted yet still active, which lets a
    // test look at the deletion mark by itself.
    ComboObject combo(int64_t id, const std::string& name, double price, int64_t isDelete = 0) {
        ComboObject c;
        c.comboId = id;
        c.comboName = name;
        c.comboPrice = price;
        c.isDelete = isDelete;
        c.isActive = 1;
        EXPECT_TRUE(db().putLocal(c).ok());
        return c;
    }
    ComboGroupObject comboGroup(int64_t id, int64_t comboId, const std::string& name, int64_t min, int64_t max) {
        ComboGroupObject g;
        g.id = id;
        g.comboId = comboId;
        g.groupName = name;
        g.min = min;
        g.max = max;
        EXPECT_TRUE(db().putLocal(g).ok());
        return g;
    }
    void inGroup(int64_t groupId, int64_t productId, std::optional<double> extra = std::nullopt) {
        ComboGroupProductObject r;
        // Row ids come from their own counter, so the same product can be put into several groups
        // without one row replacing another.
        r.id = nextRow_++;
        r.groupId = groupId;
        r.productId = productId;
        r.extraPricee = extra;
        EXPECT_TRUE(db().putLocal(r).ok());
    }
    void offersCombo(int64_t productId, int64_t comboId) {
        ProductsComboObject l;
        l.id = nextLink_++;
        l.productId = productId;
        l.comboId = comboId;
        l.isDelete = 0;
        EXPECT_TRUE(db().putLocal(l).ok());
    }
    TableGroupObject tableGroup(int64_t id, const std::string& name) {
        TableGroupObject g;
        g.id = id;
        g.floorname = name;
        EXPECT_TRUE(db().putLocal(g).ok());
        return g;
    }
    TableModelObject table(int64_t id, int64_t groupId, int64_t number) {
        TableModelObject t;
        t.id = id;
        t.tablesgroupId = groupId;
        t.tableId = number;
        // The visible number gives both tableId and name: number 12 becomes "T12", whatever the
        // record id is.
        t.name = "T" + std::to_string(number);
        EXPECT_TRUE(db().putLocal(t).ok());
        return t;
    }

private:
    // The store is asked for at each use, because the catalogue is constructed before SetUp opens
    // the database. Calling a helper earlier would reach for a store that is not there.
    store::Store& db() { return store_(); }
    std::function<store::Store&()> store_;
    int64_t nextLink_ = 1;
    int64_t nextRow_ = 1;
};

// The chosen products of one combo group.
inline ComboGroupCart chosen(const ComboGroupObject& g, std::vector<std::pair<ProductObject, int64_t>> products) {
    ComboGroupCart c{g, {}};
    for (auto& [p, n] : products) {
        p.count = n;
        c.products.push_back(p);
    }
    return c;
}

class KioskWorld : public ::testing::Test {
protected:
    void SetUp() override {
        int n = 0;
        // Installed before the terminal opens so that ids drawn while opening are predictable too.
        // The counter lives in the lambda, so each test starts again at "uuid-1".
        setUuidSource([n]() mutable { return "uuid-" + std::to_string(++n); });
        term.open(relay, {});
        // The controller is built on the terminal's data and preferences, hence after open().
        kiosk = std::make_unique<SelfkioskController>(*term.data, *term.pref);
    }
    void TearDown() override {
        // The source is global to the process; clearing it keeps this test's numbering out of the
        // next one.
        setUuidSource({});
        // The controller works on the terminal's data service, so it has to go before that service
        // is closed.
        kiosk.reset();
        term.close();
    }
    DatabaseController& data() { return *term.data; }
    Pref& pref() { return *term.pref; }

    // Declared before the timers, which are built on its clock: members are constructed in this
    // order and destroyed in reverse, so the clock exists for as long as the timers do.
    TerminalDatabase<FakeClock> term{1'760'000'000'000};
    RecordingRelay relay;
    ManualTimers timers{term.clock};
    KioskCatalogue cat{[this]() -> store::Store& { return term.db(); }};
    ScriptedKiosk screens;
    std::unique_ptr<SelfkioskController> kiosk;
};

}  // namespace vorn::test
