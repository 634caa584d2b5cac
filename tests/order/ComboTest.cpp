// Combos on the order screen: a group's maximum pushing units out, the minimum and maximum messages, the
// combo price shared across its lines, the quick add with its defaults, and a reopened combo replacing its
// lines while keeping what was added to them.
#include "OrderFixture.h"
#include "core/Money.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboGroupProductObject.h"
#include "order/ComboCustomisationState.h"
#include "order/ComboListState.h"
#include "order/ComboRules.h"

namespace vorn::test {
namespace {

using Entry = ComboSelection::Entry;

// The selection tests use these ids with no product behind them. The ComboLines fixture gives them
// names and prices: A costs 8, B costs 4 and C costs 0.
constexpr int64_t A = 1, B = 2, C = 3;

// --- the group's maximum ---

TEST(ComboSelectionCap, NewUnitsPushOutTheEarliest) {
    // Each case plants one entry in group 7, runs a single act on it and compares the entire entry
    // afterwards, so a change to a product the act did not name shows up too.
    struct Case {
        const char* what;
        int64_t max;
        Entry start;
        std::function<void(ComboSelection&, int64_t max)> act;
        Entry expected;
    };
    // Both helpers return a function that holds its product by value, because the case runs it
    // long after the helper's own parameters are gone. The maximum comes in at the call, from the
    // same case.
    const auto tap = [](int64_t p) { return [p](ComboSelection& s, int64_t max) { s.addUnit(7, p, max); }; };
    const auto step = [](int64_t p, int64_t v) { return [p, v](ComboSelection& s, int64_t max) { s.setQuantity(7, p, v, max); }; };
    // The unit that is over the maximum leaves from the front of the entry. With B 1 and C 1 under
    // a maximum of 2, another C makes three units, so B goes and C 2 stays; another B makes B 2
    // and C 1, and one B goes again, which looks like no change. A product that loses its last
    // unit leaves the entry, while one planted at 0 stays listed and takes up no room.
    const std::vector<Case> cases = {
        {"a third product pushes out the first", 2, {{A, 1}, {B, 1}}, tap(C), {{B, 1}, {C, 1}}},
        {"a second unit of the last pushes out the one before", 2, {{B, 1}, {C, 1}}, tap(C), {{C, 2}}},
        {"more of the first product changes nothing visible", 2, {{B, 1}, {C, 1}}, tap(B), {{B, 1}, {C, 1}}},
        {"below the maximum a tap adds", 3, {{A, 1}}, tap(B), {{A, 1}, {B, 1}}},
        {"a maximum of 0 keeps the group empty", 0, {}, tap(A), {}},
        {"the stepper's plus on the first product of a full group", 2, {{A, 1}, {B, 1}}, step(A, 2), {{A, 1}, {B, 1}}},
        {"the stepper's plus on the last product of a full group", 2, {{A, 1}, {B, 1}}, step(B, 2), {{B, 2}}},
        {"the stepper at 0 takes the product out", 3, {{A, 2}, {B, 1}}, step(A, 0), {{B, 1}}},
        {"the stepper on a product not chosen enters it with one", 3, {{A, 1}}, step(B, 5), {{A, 1}, {B, 1}}},
        {"a product held at 0 counts no unit", 1, {{A, 0}}, tap(B), {{A, 0}, {B, 1}}},
    };
    for (const Case& c : cases) {
        ComboSelection s;
        // The start is written straight into the group's entry and not built with taps, which lets
        // a case begin from a state such as A held at 0.
        s.ensure(7) = c.start;
        c.act(s, c.max);
        EXPECT_EQ(*s.entry(7), c.expected) << c.what;
    }
}

// Group 1 ends with A 1. Group 2 has a maximum of 1, so its A replaces its B, and the picks over
// both groups are A with 1 + 1 = 2 units.
TEST(ComboSelectionCap, KeepsGroupsApartAndSumsAProductChosenInTwo) {
    ComboSelection s;
    s.addUnit(1, A, 2);
    s.addUnit(2, B, 1);
    s.addUnit(2, A, 1);  // pushes B out of group 2 only
    EXPECT_EQ(s.quantity(1, A), 1);
    EXPECT_EQ(s.quantity(2, B), 0);
    EXPECT_EQ(s.products(), (std::vector<ComboPick>{{A, 2}}));
    // The round trip through the core form is compared by its summed picks, so it checks that no
    // unit is lost or doubled, but not which group a unit came back to.
    EXPECT_EQ(ComboSelection::fromCore(s.toCore()).products(), s.products());
}

// --- confirming ---

TEST(ComboRules, MinimumAndMaximumMessagesNameTheFirstBrokenGroup) {
    // The numbers after the group id are its minimum and maximum: Burgers takes 1 to 2 units and
    // Drinks 0 to 1. The name goes into the message as it stands here.
    const std::vector<ComboGroupRule> groups = {{1, 1, 2, "Burgers"}, {2, 0, 1, "Drinks"}};
    struct Case {
        const char* what;
        Entry burgers, drinks;
        // No value means that the selection breaks no rule and may be confirmed.
        std::optional<std::string> message;
    };
    // Units are summed over the group's products before they meet the limits. In the last case B 1
    // and C 1 make two drinks against a maximum of 1, and as the one burger is within its limits,
    // the message names Drinks.
    const std::vector<Case> cases = {
        {"both within their limits", {{A, 1}}, {{B, 1}}, std::nullopt},
        {"an optional group left empty passes", {{A, 2}}, {}, std::nullopt},
        {"nothing chosen where one is needed", {}, {}, "Select at least 1 Products from Burgers category"},
        {"a unit held at 0 is not chosen", {{A, 0}}, {}, "Select at least 1 Products from Burgers category"},
        {"too many", {{A, 1}}, {{B, 1}, {C, 1}}, "only 1 Products from Drinks category"},
    };
    for (const Case& c : cases) {
        ComboSelection s;
        s.ensure(1) = c.burgers;
        s.ensure(2) = c.drinks;
        EXPECT_EQ(comboRuleMessage(s, groups), c.message) << c.what;
    }
}

// Two units of A at 0.5 make 1.0. B's 3.0 is multiplied by no units, and C has no extra of its own
// and adds nothing.
TEST(ComboRules, ExtraPricesCountPerUnit) {
    ComboSelection s;
    s.ensure(1) = {{A, 2}, {B, 0}, {C, 1}};
    // The second argument is left unnamed because the extras here depend on the product alone.
    const ComboExtraOf extra = [](int64_t product, int64_t) -> std::optional<double> {
        if (product == A) return 0.5;
        if (product == B) return 3.0;  // held at 0: not chosen, no extra
        return std::nullopt;
    };
    EXPECT_DOUBLE_EQ(comboExtra(s, extra), 1.0);
}

// --- sharing the combo price ---

class ComboLines : public ::testing::Test {
protected:
    static ProductObject product(int64_t id, const std::string& name, double price) {
        ProductObject p;
        p.id = id;
        p.name = name;
        p.salePrice = price;
        return p;
    }
    // The water at 0 is needed for the case in which no chosen product has a price by which the
    // combo price could be divided.
    std::vector<ProductObject> menu = {product(A, "Burger", 8), product(B, "Fries", 4), product(C, "Water", 0)};
    // The lookup reads the fixture's menu when it is called. An id that is not in the menu, such
    // as 99, gives no value, which stands for a product that cannot be read.
    ComboProductOf productOf = [this](int64_t id) -> std::optional<ProductObject> {
        for (const auto& p : menu)
            if (p.id == id) return p;
        return std::nullopt;
    };
    static ComboObject combo(double price) {
        ComboObject c;
        c.comboId = 40;
        c.comboPrice = price;
        return c;
    }
};

// The lines must come to the combo price plus the extra, 10 + 1 = 11, while the products alone
// cost 8 + 4 = 12. The gap of -1 is split by price: the burger bears 8/12 of it and becomes 7.33,
// the fries bear 4/12 and become 3.67.
TEST_F(ComboLines, EachProductBearsItsShareOfTheGap) {
    const auto lines = comboLines({{A, 1}, {B, 1}}, combo(10), 1, productOf, "1762000000000000", 3);
    ASSERT_EQ(lines.size(), 2u);
    // The shares are compared exactly and not within a tolerance, so even a reordering of the
    // arithmetic that changes the last bit fails here.
    EXPECT_EQ(lines[0].tempRate, 7.333333333333333);
    EXPECT_EQ(lines[1].tempRate, 3.6666666666666665);
    EXPECT_EQ(toCents(lines[0].get() + lines[1].get()), 1100);
    // The shared batch is what ties the lines of one combo together when it is reopened later. The
    // discount starts at 0, since the reduced price is already in the rate.
    for (const auto& l : lines) {
        EXPECT_EQ(l.comboId, std::optional<std::string>("40"));
        EXPECT_EQ(l.comboBatch, std::optional<std::string>("1762000000000000"));
        EXPECT_EQ(l.createBy, 3);
        EXPECT_EQ(l.rateOfDiscount, 0.0);
        EXPECT_TRUE(l.modifiers.empty());
    }
}

TEST_F(ComboLines, LeavesOutWhatMakesNoLineAndSharesAFreeSelectionByUnits) {
    struct Case {
        const char* what;
        std::vector<ComboPick> picks;
        double price;
        std::vector<std::pair<int64_t, double>> expected;  // product, unit share
    };
    // Without product 99 the whole price of 6 falls on two fries worth 8, so each gives up 1 and
    // costs 3. Three waters have no price to divide by, so 6 is split by units into 2 each. At a
    // combo price of 0 the gap is -12, of which the burger takes 8 and the fries 4, leaving both
    // at 0.
    const std::vector<Case> cases = {
        {"nothing chosen", {}, 10, {}},
        {"only quantities of 0", {{A, 0}, {B, 0}}, 10, {}},
        {"a product that cannot be read", {{99, 1}, {B, 2}}, 6, {{B, 3.0}}},
        {"products of no price of their own", {{C, 3}}, 6, {{C, 2.0}}},
        {"a price of 0 over priced products", {{A, 1}, {B, 1}}, 0, {{A, 0.0}, {B, 0.0}}},
    };
    for (const Case& c : cases) {
        const auto lines = comboLines(c.picks, combo(c.price), 0, productOf, "1", 0);
        // A wrong number of lines ends the test here, before the loop below could index past the
        // expected list.
        ASSERT_EQ(lines.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].menu.id, c.expected[i].first) << c.what;
            EXPECT_NEAR(lines[i].tempRate, c.expected[i].second, 1e-9) << c.what;  // rounded only at totals
        }
    }
}

// --- the order screen's combo flow over stored combos ---

class ComboFlow : public OrderTest {
protected:
    // Only category 5 is stored, and addCombo puts its combos there. Products and category go in
    // before a test opens the order screen or loads a combo list.
    void SetUp() override {
        OrderTest::SetUp();
        addProduct(10, "Burger", 8.0);
        addProduct(11, "Fries", 4.0);
        addProduct(12, "Cola", 2.5);
        addProduct(13, "Lemonade", 2.5);
        ComboCategoryGroupingObject meals;
        meals.id = 5;
        meals.catName = "Meals";
        ASSERT_TRUE(data->ingest().take<ComboCategoryGroupingObject>({meals}).ok());
    }
    // The combo is returned as well as stored, because the session is handed the object itself
    // when a combo is tapped.
    ComboObject addCombo(int64_t id, const std::string& name, double price) {
        ComboObject c;
        c.comboId = id;
        c.comboName = name;
        c.comboPrice = price;
        c.combo_cat_id = 5;
        c.isActive = 1;
        // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in
        // a function that returns one.
        EXPECT_TRUE(data->ingest().take<ComboObject>({c}).ok());
        return c;
    }
    void addGroup(int64_t id, int64_t comboId, const std::string& name, int64_t min, int64_t max) {
        ComboGroupObject g;
        g.id = id;
        g.comboId = comboId;
        g.groupName = name;
        g.min = min;
        g.max = max;
        EXPECT_TRUE(data->ingest().take<ComboGroupObject>({g}).ok());
    }
    // Without the last argument the choice has no extra price at all, which is not the same as an
    // extra of 0.
    void addChoice(int64_t groupId, int64_t productId, bool isDefault, std::optional<double> extra = std::nullopt) {
        ComboGroupProductObject gp;
        // The counter runs across groups, so two choices of one test do not share an id and
        // replace each other in the store.
        gp.id = ++choices_;
        gp.groupId = groupId;
        gp.productId = productId;
        gp.isDefault = isDefault ? 1 : 0;
        gp.extraPricee = extra;
        EXPECT_TRUE(data->ingest().take<ComboGroupProductObject>({gp}).ok());
    }
    // Burger Meal at 10: a burger (min 1, max 1) and a drink (min 1, max 2, lemonade +0.5).
    ComboObject burgerMeal() {
        ComboObject c = addCombo(40, "Burger Meal", 10);
        addGroup(400, 40, "Burgers", 1, 1);
        addGroup(401, 40, "Drinks", 1, 2);
        // The burger and the cola are the defaults, so an untouched selection sells at exactly 10.
        // The lemonade has to be chosen by hand and makes it 10.50.
        addChoice(400, 10, true);
        addChoice(401, 12, true);
        addChoice(401, 13, false, 0.5);
        return c;
    }
    // The sum covers the unsent lines and is left unrounded; callers turn it into cents, since the
    // single shares are fractions of a cent.
    double cartTotal() const {
        double t = 0;
        for (const auto& l : session->unorderedList()) t += l.get();
        return t;
    }
    int64_t choices_ = 0;
};

// The only default is entered at the group's minimum of 2, giving one line with a count of 2. Its
// amount is 6.00 + 2 x 1.00 = 8.00.
TEST_F(ComboFlow, QuickAddSellsTheDefaultsWithTheirExtraPerUnit) {
    ComboObject c = addCombo(41, "Double Fries", 6);
    addGroup(410, 41, "Sides", 2, 2);
    addChoice(410, 11, true, 1.0);
    open();
    session->openCombo();
    ASSERT_TRUE(session->comboMode());
    ASSERT_TRUE(session->comboQuickAdd(c));
    ASSERT_EQ(session->unorderedList().size(), 1u);
    const OrderModel& l = session->unorderedList().front();
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(toCents(l.get()), 800) << "6.00 and 1.00 for each of the two units";
    EXPECT_FALSE(l.selectedComboCore) << "reopening starts from the defaults";
    EXPECT_FALSE(session->comboMode());
    EXPECT_EQ(session->selectedOrderId(), l.id) << "the first new line opens its modifiers";
}

// The group needs one product but marks none as its default, so there is nothing that could be
// sold without asking. The refused quick add leaves both the cart and the mode as they were.
TEST_F(ComboFlow, QuickAddWithoutDefaultsAddsNothing) {
    ComboObject c = addCombo(42, "Pick Your Own", 9);
    addGroup(420, 42, "Mains", 1, 1);
    addChoice(420, 10, false);
    open();
    session->openCombo();
    EXPECT_FALSE(session->comboQuickAdd(c));
    EXPECT_TRUE(session->unorderedList().empty());
    EXPECT_TRUE(session->comboMode()) << "the list stays";
}

// Both defaults of group 430 enter with 1 unit, which makes two against a maximum of 1, so the
// first check fails although nobody has touched anything. The tap on 11 then makes three units;
// the burger and one unit of 11 go, and 11 stays with one. The cola rises from its held 0 to 1.
TEST_F(ComboFlow, CustomisationStartsFromDefaultsAndChecksTheRules) {
    ComboObject c = addCombo(43, "Two Burgers", 12);
    addGroup(430, 43, "Burgers", 1, 1);
    addGroup(431, 43, "Extras", 0, 3);
    addChoice(430, 10, true);
    addChoice(430, 11, true);
    addChoice(431, 12, true);
    // No earlier selection is passed, and that makes loadData fill in the defaults.
    ComboCustomisationState st(*data, c, std::nullopt);
    st.loadData();
    EXPECT_EQ(ComboCustomisationState::tabLabel(st.groups()[0]), "Burgers\nMin 1  Max 1");
    EXPECT_EQ(*st.selection().entry(430), (Entry{{10, 1}, {11, 1}})) << "every default at the group's minimum";
    EXPECT_EQ(*st.selection().entry(431), (Entry{{12, 0}})) << "a default of an optional group is held at 0";
    auto first = st.productValidation();
    EXPECT_FALSE(first.result);
    EXPECT_EQ(first.message, std::optional<std::string>("only 1 Products from Burgers category"));
    st.tap(430, 11);  // pushes the burger out
    st.tap(431, 12);
    auto second = st.productValidation();
    ASSERT_TRUE(second.result);
    EXPECT_EQ(second.result->returnMap, (std::vector<ComboPick>{{11, 1}, {12, 1}}));
    EXPECT_FALSE(st.productValidation().message) << "a second Add after the result does nothing";
}

// The combo goes through the screen twice: first with its defaults, then reopened from one of its
// lines with a lemonade added. The second result has to replace the lines of the first batch, and
// no other line, without losing the modifier put on the burger in between.
TEST_F(ComboFlow, ReopenedComboReplacesItsLinesAndKeepsTheirAdditions) {
    ComboObject c = burgerMeal();
    open();
    session->openCombo();
    session->customiseCombo(c);
    {
        ComboCustomisationState st(*data, *session->selectedCombo(), session->comboEdit());
        st.loadData();
        auto r = st.productValidation();
        ASSERT_TRUE(r.result);
        ASSERT_TRUE(session->comboFinished(r.result));
    }
    ASSERT_EQ(session->unorderedList().size(), 2u);
    EXPECT_EQ(toCents(cartTotal()), 1000);
    // The batch is copied now because the line that holds it is replaced further down.
    const std::string oldBatch = session->unorderedList()[0].comboBatch.value();
    // What the cashier added to the burger line.
    OrderModel burger = session->unorderedList()[0];
    // A modifier goes to the selected line, so the burger has to be selected first.
    session->onOrderSelect(*burger.id);
    session->addModifier([] {
        ModifiersObject m;
        m.id = 70;
        m.modifiersName = "No onion";
        m.price = 0.0;
        return m;
    }());
    add(1);  // a line of its own stays
    ASSERT_EQ(session->unorderedList().size(), 3u);
    // The line's id and content are copied while it still exists; the id reopens the combo and the
    // copy is compared with the line that takes its place.
    const std::string burgerId = *session->unorderedList()[0].id;
    const OrderModel withModifier = session->unorderedList()[0];

    // Any line of the combo can stand for the whole. The session finds the combo and the batch
    // from it and keeps both, with the earlier choices, until comboFinished is called.
    run(session->comboCustomisation(burgerId));
    ASSERT_TRUE(session->comboMode());
    ASSERT_TRUE(session->comboEdit());
    EXPECT_EQ(session->comboEditBatch(), std::optional<std::string>(oldBatch));
    ComboCustomisationState st(*data, *session->selectedCombo(), session->comboEdit());
    st.loadData();
    EXPECT_EQ(st.selection().quantity(401, 12), 1) << "the line's choices, not the defaults";
    // The lemonade was not chosen before and enters with one unit. With the cola that makes two
    // drinks, which is just the group's maximum, so nothing is pushed out.
    st.setQuantity(401, 13, 1);
    auto r = st.productValidation();
    ASSERT_TRUE(r.result);
    EXPECT_DOUBLE_EQ(r.result->extra, 0.5);
    ASSERT_TRUE(session->comboFinished(r.result));

    const auto& cart = session->unorderedList();
    // Three lines less the two of the old batch leave one, and the new batch adds three.
    ASSERT_EQ(cart.size(), 4u) << "the other line, then the new burger, cola and lemonade";
    EXPECT_EQ(cart[0].menu.id, 1);
    // The new lines share one new batch, and each carries the choices, so the combo can be
    // reopened again from whichever line is picked.
    for (size_t i = 1; i < cart.size(); ++i) {
        EXPECT_NE(cart[i].comboBatch, std::optional<std::string>(oldBatch));
        EXPECT_EQ(cart[i].comboBatch, cart[1].comboBatch);
        ASSERT_TRUE(cart[i].selectedComboCore);
    }
    EXPECT_EQ(cart[1].menu.id, 10);
    EXPECT_EQ(cart[1].modifiers.size(), withModifier.modifiers.size());
    ASSERT_FALSE(cart[1].modifiers.empty());
    EXPECT_EQ(cart[1].modifiers.front().name, "No onion");
    // The combo price of 10.00 and one lemonade at 0.50.
    EXPECT_EQ(toCents(cart[1].get() + cart[2].get() + cart[3].get()), 1050);
    EXPECT_FALSE(session->comboMode());
    EXPECT_FALSE(session->selectedCombo());
}

// Leaving without a result must clear the combo and the remembered batch, or a later combo could
// be taken for a change to this one. The two quick-added lines stay as they are.
TEST_F(ComboFlow, CancelForgetsTheReopenedCombo) {
    ComboObject c = burgerMeal();
    open();
    session->openCombo();
    ASSERT_TRUE(session->comboQuickAdd(c));
    const std::string lineId = *session->unorderedList().front().id;
    run(session->comboCustomisation(lineId));
    ASSERT_TRUE(session->selectedCombo());
    EXPECT_FALSE(session->comboEdit()) << "quick-added lines keep no choices: the defaults come back";
    session->comboFinished(std::nullopt);
    EXPECT_FALSE(session->selectedCombo());
    EXPECT_FALSE(session->comboEditBatch());
    EXPECT_EQ(session->unorderedList().size(), 2u) << "the cart stays";
    // Each call flips the mode, so after two it is back where the cancel left it: the combo list
    // is still showing.
    session->openCombo();
    session->openCombo();
    EXPECT_TRUE(session->comboMode()) << "two switches return it";
}

TEST_F(ComboFlow, ListSearchesEveryCategoryUntilOneIsChosen) {
    addCombo(40, "Burger Meal", 10);
    // The combo is first stored under category 5 and then stored again under 6 with the same id,
    // which moves it. No category 6 is stored, so only a search across categories can bring it up.
    ComboObject kids = addCombo(44, "Kids Burger", 6);
    kids.combo_cat_id = 6;
    ASSERT_TRUE(data->ingest().take<ComboObject>({kids}).ok());
    ComboListState list(*data);
    list.load();
    ASSERT_EQ(list.combos().size(), 1u) << "the first active category's combos";
    list.setSearch("burger");
    EXPECT_EQ(list.combos().size(), 2u);
    // The search text is still set when the category is chosen, and the result narrows from two
    // combos to the one in category 5.
    list.selectCategory(5);
    ASSERT_EQ(list.combos().size(), 1u);
    EXPECT_EQ(list.combos().front().comboId, 40);
}

}  // namespace
}  // namespace vorn::test
