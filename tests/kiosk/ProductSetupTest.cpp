/*
 * Exercises the page on which a customer sets up one product: choosing modifiers under each
 * group's limits, units, sizes, the mandatory check and the price. A test stores the product with
 * its groups, builds the page state from a copy of the product, and calls load() before acting on
 * it. Taps go through addMod, plus, minus and selectSize; the outcome is read from the state's
 * product and from the alerts the terminal's dialog host has collected.
 */
#include <gtest/gtest.h>

#include <QCoroTask>

#include "KioskWorld.h"
#include "kiosk/ProductSetupState.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class ProductSetupTest : public KioskWorld {
protected:
    void SetUp() override {
        // The base must run first: it opens the database into which the burger is stored.
        KioskWorld::SetUp();
        burger = cat.product(1, "Burger", 8.00);
    }
    ProductSetupState page(bool isEdit = false, std::optional<ComboGroupCart> group = std::nullopt) {
        // The page works on a copy, so burger stays as stored, and a table test can point burger
        // at a new product before each call.
        ProductObject p = burger;
        return ProductSetupState({data().menu(), term.dialogs, pref()}, p, isEdit, std::move(group));
    }
    // The selection as "name count" pieces, in order.
    static std::vector<std::string> picked(const ProductSetupState& s) {
        std::vector<std::string> out;
        for (const auto& m : s.product().selectedModifiers) out.push_back(m.modifiersName + " " + std::to_string(m.count));
        return out;
    }
    bool validate(ProductSetupState& s) { return awaitTask(s.modifierValidation()); }
    // Alerts pile up for the whole test, so this may be one from an earlier step; it is empty only
    // if none was shown yet.
    std::string lastAlert() const { return term.host.forms.empty() ? "" : term.host.forms.back().text; }

    ProductObject burger;
};

}  // namespace

// The selection rule over a group of sauces: the maximum keeps the newest units, repeats only where the
// group allows them and only below its maximum.
TEST_F(ProductSetupTest, SauceSelection) {
    struct Case {
        const char* what;
        std::optional<int64_t> max;
        int64_t allowSame;
        std::vector<int> taps;  // 0 Ketchup, 1 Mayo, 2 BBQ
        std::vector<std::string> after;
    };
    // With a maximum of 2, Ketchup, Mayo, BBQ leaves Mayo and BBQ, as the oldest unit makes room.
    // Where repeats are allowed, a second Mayo pushes Ketchup out and gives Mayo 2; where they are
    // not, the tap changes nothing. A stored 0 acts as 1, so Mayo replaces Ketchup. With no
    // maximum nothing is pushed out.
    const std::vector<Case> cases = {
        {"a third sauce drops the first", 2, 0, {0, 1, 2}, {"Mayo 1", "BBQ 1"}},
        {"no repeat at the maximum", 2, 0, {0, 1, 2, 1}, {"Mayo 1", "BBQ 1"}},
        {"repeat allowed: the older sauce goes", 2, 1, {0, 1, 1}, {"Mayo 2"}},
        {"a stored maximum of 0 lets one through", 0, 0, {0, 1}, {"Mayo 1"}},
        {"no maximum, no repeat", std::nullopt, 0, {0, 1, 0}, {"Ketchup 1", "Mayo 1"}},
        {"the only sauce at its maximum stays", 1, 1, {0, 0}, {"Ketchup 1"}},
    };
    int64_t id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;  // each case its own product, group and sauces
        burger = cat.product(id, "Burger", 8.00);
        auto g = cat.group(id, "Sauces", std::nullopt, c.max, c.allowSame, 0, id);
        // Multiplying by ten keeps the ids of the cases apart: group 11 owns 110 to 112, group 12
        // owns 120 to 122.
        const std::vector<ModifiersObject> sauces = {cat.modifier(id * 10, id, "Ketchup", 0), cat.modifier(id * 10 + 1, id, "Mayo", 0),
                                                     cat.modifier(id * 10 + 2, id, "BBQ", 0.5)};
        auto s = page();
        s.load();
        for (int t : c.taps) s.addMod(sauces[static_cast<size_t>(t)], g);
        EXPECT_EQ(picked(s), c.after);
    }
}

// A modifier whose group is not stored: no maximum applies, and with repeats not allowed it is taken once.
TEST_F(ProductSetupTest, MissingGroupRecord) {
    ModifierCategoryObject shown;
    // Both modifiers point at group 77, but this record is only handed to addMod and never stored.
    shown.modicatId = 77;
    shown.allowSame = 0;
    auto lone = cat.modifier(300, 77, "Pickles", 0);
    auto other = cat.modifier(301, 77, "Onion", 0);
    auto s = page();
    s.load();
    for (const auto& m : {lone, lone, other, lone}) s.addMod(m, shown);
    EXPECT_EQ(picked(s), (std::vector<std::string>{"Pickles 1", "Onion 1"}));
}

TEST_F(ProductSetupTest, PreselectionTakesTheMinimum) {
    struct Case {
        int64_t allowSame;
        std::optional<int64_t> max;
        std::vector<std::string> after;
    };
    int64_t id = 10;
    // The group asks for at least 2. The preselected Ketchup is taken twice if repeats are
    // allowed, once if they are not, and once if a maximum of 1 stands below the minimum.
    for (const Case& c : std::vector<Case>{{1, std::nullopt, {"Ketchup 2"}}, {0, std::nullopt, {"Ketchup 1"}}, {1, 1, {"Ketchup 1"}}}) {
        SCOPED_TRACE(c.allowSame);
        ++id;
        burger = cat.product(id, "Burger", 8.00);
        cat.group(id, "Sauces", 2, c.max, c.allowSame, 0, id);
        cat.modifier(id * 10, id, "Ketchup", 0, 1);
        auto s = page();
        // The preselection happens while loading; no sauce is tapped in this test.
        s.load();
        EXPECT_EQ(picked(s), c.after);
    }
}

// The check of mandatory groups scales with the units; a stored maximum of 0 means one per unit here as
// in the selection, so such a group can be satisfied.
TEST_F(ProductSetupTest, ValidationOfMandatoryGroups) {
    struct Case {
        const char* what;
        std::optional<int64_t> min, max;
        int64_t units, chosen;
        bool passes;
        std::string alert;
    };
    // For two units the bounds 1 and 2 become 2 and 4, so one sauce fails while two and four pass.
    // Without a maximum even a minimum of 3 is not enforced. The blanks around the alert are part
    // of the expected text.
    const std::vector<Case> cases = {
        {"two units, one sauce", 1, 2, 2, 1, false, " Please select atleast 2 from Sauces  "},
        {"two units, two sauces", 1, 2, 2, 2, true, ""},
        {"two units, four sauces", 1, 2, 2, 4, true, ""},
        {"minimum without maximum", 3, std::nullopt, 1, 0, true, ""},
        {"maximum 0 with one chosen", 1, 0, 1, 1, true, ""},
        {"maximum 0, nothing chosen", 1, 0, 1, 0, false, " Please select atleast 1 from Sauces  "},
    };
    int64_t id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        burger = cat.product(id, "Burger", 8.00);
        auto g = cat.group(id, "Sauces", c.min, c.max, 1, 1, id);
        auto sauce = cat.modifier(id * 10, id, "Ketchup", 0);
        auto s = page();
        s.load();
        // The units are raised before the sauces are added, because plus() also scales sauces
        // already chosen and would change the count under test.
        for (int64_t i = 1; i < c.units; ++i) s.plus();
        for (int64_t i = 0; i < c.chosen; ++i) s.addMod(sauce, g);
        // Earlier cases leave their alerts in the host, so a passing case is checked by the count
        // not growing rather than by an empty list.
        const size_t alertsBefore = term.host.forms.size();
        EXPECT_EQ(validate(s), c.passes);
        if (c.passes) {
            EXPECT_EQ(term.host.forms.size(), alertsBefore);
            // A group with both bounds is checked and closed; one without is passed untested.
            EXPECT_EQ(s.groups().front().category.drawerOpen, c.max ? 0 : 1);
            EXPECT_EQ(s.validated(), c.max.has_value());
        } else {
            EXPECT_EQ(lastAlert(), c.alert);
            EXPECT_EQ(term.host.forms.back().title, "Alert");
        }
    }
}

TEST_F(ProductSetupTest, ExceedingTheMaximumIsNamed) {
    auto g = cat.group(10, "Sauces", 1, 2, 1, 1, 1);
    auto sauce = cat.modifier(100, 10, "Ketchup", 0);
    // An edited line keeps what it had.
    ProductObject p = burger;
    // Tapping cannot get past the maximum, so the excess is placed on the product beforehand: 3
    // units against a maximum of 2 for one product. Loading does not trim it; the validation
    // reports it.
    p.count = 1;
    ModifiersObject three = sauce;
    three.count = 3;
    p.selectedModifiers = {three};
    ProductSetupState edited({data().menu(), term.dialogs, pref()}, p, true, std::nullopt);
    edited.load();
    EXPECT_FALSE(validate(edited));
    EXPECT_EQ(lastAlert(), "Sauces exceeds maximum count of 2");
    EXPECT_EQ(edited.confirmLabel(), "Update Order");
    (void)g;
}

// Modifiers follow the units in proportion: two Ketchup on two products is one each, so three
// products carry three and going back gives two.
TEST_F(ProductSetupTest, UnitsScaleTheModifiers) {
    auto g = cat.group(10, "Sauces", std::nullopt, std::nullopt, 1, 0, 1);
    auto ketchup = cat.modifier(100, 10, "Ketchup", 0);
    auto s = page();
    s.load();
    s.plus();
    s.addMod(ketchup, g);
    s.addMod(ketchup, g);
    EXPECT_EQ(picked(s), std::vector<std::string>{"Ketchup 2"});
    s.plus();  // 2 -> 3
    EXPECT_EQ(picked(s), std::vector<std::string>{"Ketchup 3"});
    s.minus();  // 3 -> 2
    EXPECT_EQ(picked(s), std::vector<std::string>{"Ketchup 2"});
    s.minus();
    s.minus();  // never below 1
    EXPECT_EQ(s.product().count, 1);
}

TEST_F(ProductSetupTest, InAComboGroupTheUnitsStopAtTheMaximum) {
    ComboGroupObject sides;
    // The group exists only in memory and is passed to the page together with what was already
    // taken from it. That earlier product uses up one of the three places.
    sides.max = 3;
    ComboGroupCart group{sides, {}};
    ProductObject taken = burger;
    taken.count = 1;
    group.products.push_back(taken);
    auto s = page(false, group);
    s.load();
    s.plus();  // 1 + 1 chosen < 3
    EXPECT_EQ(s.product().count, 2);
    s.plus();  // 2 + 1 reaches 3
    // A refused unit leaves the count as it was and raises the alert.
    EXPECT_EQ(s.product().count, 2);
    EXPECT_EQ(term.host.forms.back().text, "Maximum product reached");
}

TEST_F(ProductSetupTest, SizesAndTotal) {
    cat.size(31, 1, "Small", 6.00);
    cat.size(32, 1, "Large", 9.50);
    auto g = cat.group(10, "Toppings", std::nullopt, std::nullopt, 1, 0, 1);
    auto olives = cat.modifier(100, 10, "Olives", 1.20);
    auto gluten = cat.modifier(101, 10, "Gluten free base", 2.00);
    auto s = page();
    s.load();
    ASSERT_TRUE(s.product().selectedSize);
    // Loading chooses the first size by itself, so the page has a price before the customer
    // touches anything.
    EXPECT_EQ(s.product().selectedSize->sizeName, "Small");
    // Whether a modifier is shown depends on the chosen size: this one is hidden for Small and
    // appears for Large.
    EXPECT_FALSE(s.modifierShown(gluten));
    s.addMod(olives, g);
    // The argument is the position in the list of sizes, so 1 is Large and not the record with
    // that id.
    s.selectSize(1);  // another size starts the selection again
    EXPECT_TRUE(s.product().selectedModifiers.empty());
    EXPECT_TRUE(s.modifierShown(gluten));
    s.plus();
    for (int i = 0; i < 3; ++i) s.addMod(olives, g);
    // The size price replaces the product's 8.00 and is multiplied by the units, while modifiers
    // already count their own: 2 x 9.50 + 3 x 1.20 = 19.00 + 3.60 = 22.60.
    EXPECT_DOUBLE_EQ(s.total(), 22.60);
    auto confirmed = awaitTask(s.confirm());
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->count, 2);
    // The page still shows what was confirmed (a dismissed add keeps the choice on screen).
    EXPECT_EQ(s.product().count, 2);
    ASSERT_TRUE(s.product().selectedSize);
    EXPECT_EQ(s.product().selectedSize->sizeName, "Large");
    // Confirming must hand out a copy. If the selection were moved into the result, the page would
    // be left with no modifiers, which the last check would catch.
    EXPECT_EQ(s.product().selectedModifiers.size(), confirmed->selectedModifiers.size());
    EXPECT_FALSE(s.product().selectedModifiers.empty());
}
