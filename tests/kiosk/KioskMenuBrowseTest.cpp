/*
 * Checks how a customer gets around the kiosk menu: the rail of categories, the product and combo
 * pages, sub-category chips, the search, and the hidden tap gesture on the total. Each test first
 * stores its catalogue records, then builds a KioskMenuState over the fixture's services; the
 * browsing tests call start() before they read anything. From there a test changes the state
 * through select, setSearch, setHidden or toggleEditMode and reads the result back from the same
 * object. Rail positions, not record ids, address the pages.
 */
#include <gtest/gtest.h>

#include "KioskWorld.h"
#include "catalogue/CategoryObject.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "kiosk/KioskMenuState.h"
#include "kiosk/KioskSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class KioskMenuBrowseTest : public KioskWorld {
protected:
    KioskMenuState::Services services() { return {data(), *kiosk, screens, pref(), term.clock, timers, {}}; }
    // The record's id and its catId are set alike, so a product's categoryId can name either. A
    // failed ASSERT in these void helpers leaves only the helper; the test itself runs on.
    void category(int64_t catId, const std::string& name, int64_t position) {
        CategoryObject c;
        c.id = c.catId = catId;
        c.catName = name;
        c.position = position;
        c.hideFromMenu = 0;
        ASSERT_TRUE(term.db().putLocal(c).ok());
    }
    void comboCategory(int64_t id, const std::string& name, int64_t position) {
        ComboCategoryGroupingObject g;
        g.id = id;
        g.catName = name;
        g.position = position;
        ASSERT_TRUE(term.db().putLocal(g).ok());
    }
    void comboIn(int64_t comboId, const std::string& name, int64_t comboCat) {
        // The combo is stored twice: cat.combo() puts it in without a category, and the second
        // putLocal stores the same comboId with combo_cat_id set.
        ComboObject c = cat.combo(comboId, name, 10);
        c.combo_cat_id = comboCat;
        ASSERT_TRUE(term.db().putLocal(c).ok());
    }
};

std::vector<std::string> names(const std::vector<ProductObject>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) out.push_back(p.name);
    return out;
}

}  // namespace

// The rail without combo categories starts at the categories; hidden entries leave the rail but not the
// search, and come back in edit mode with their show button.
TEST_F(KioskMenuBrowseTest, RailHiddenEntriesAndEditMode) {
    category(1, "Burgers", 1);
    category(2, "Drinks", 2);
    cat.product(11, "Cheese Burger", 9, 1);
    cat.product(21, "Cola", 3, 2);
    KioskMenuState menu(services(), KioskContext{});
    menu.start();
    // This is a copy of the rail, so the entries used below are those read at this moment; tests
    // read it again after a change.
    auto rail = menu.rail();
    ASSERT_EQ(rail.size(), 2u);
    EXPECT_EQ(menu.selectedIndex(), 0u);
    EXPECT_EQ(menu.title(), "Burgers");
    // The argument is the rail index, not a category id: index 1 is Drinks with id 2. The page can
    // be read while index 0 stays selected.
    EXPECT_EQ(names(menu.productPage(1)), std::vector<std::string>{"Cola"});

    menu.setHidden(rail[1], true);
    // The hiding is kept in the preferences under the entry's kind and its id as text, here
    // "CATEGORY" and "2", which lets it outlive this menu object.
    EXPECT_TRUE(pref().get(key::kioskHide("CATEGORY", "2")));
    rail = menu.rail();
    // The hidden entry still holds its place at index 1 of rail(); railShown() is what tells a
    // drawer of the rail to leave it out.
    EXPECT_FALSE(menu.railShown(rail[1]));
    // Lower-case "co" finds "Cola", so case does not matter, and the hit lies in the category that
    // has just been hidden.
    menu.setSearch("co");
    EXPECT_EQ(names(menu.searchResults().products), std::vector<std::string>{"Cola"});

    menu.toggleEditMode();
    EXPECT_TRUE(menu.railShown(rail[1]));
    menu.setHidden(rail[1], false);
    EXPECT_FALSE(pref().get(key::kioskHide("CATEGORY", "2")));
    menu.toggleEditMode();
    // Edit mode is off again here, so the entry shows because the preference was cleared and not
    // because editing shows hidden entries.
    EXPECT_TRUE(menu.railShown(menu.rail()[1]));
}

// Combo categories come first in the one index; selecting moves between their pages and the categories'.
TEST_F(KioskMenuBrowseTest, SharedIndexAndSubCategories) {
    category(1, "Burgers", 1);
    // Both kinds of category get position 1, so the combo category's place at index 0 comes from
    // its kind and not from a lower position.
    comboCategory(5, "Meal Deals", 1);
    comboIn(50, "Burger Meal", 5);
    ProductObject a = cat.product(11, "Beef", 9, 1);
    ProductObject b = cat.product(12, "Veggie", 8, 1);
    // product() has already stored the record; the returned copy must be stored again for the
    // sub-category to reach the database.
    a.subcategoryId = 7;
    ASSERT_TRUE(term.db().putLocal(a).ok());
    SubCategoryObject sub;
    sub.id = sub.subId = 7;
    sub.categoryId = 1;
    sub.subName = "Beef";
    ASSERT_TRUE(term.db().putLocal(sub).ok());
    KioskMenuState menu(services(), KioskContext{});
    menu.start();
    ASSERT_EQ(menu.rail().size(), 2u);
    EXPECT_TRUE(menu.rail()[0].combo);
    EXPECT_EQ(menu.title(), "Meal Deals");
    ASSERT_EQ(menu.comboPage(0).size(), 1u);
    menu.select(1);
    EXPECT_EQ(menu.title(), "Burgers");
    ASSERT_EQ(menu.subCategories().size(), 1u);
    // No chip is chosen yet, so products with and without a sub-category are listed together.
    EXPECT_EQ(names(menu.productPage(1)), (std::vector<std::string>{"Beef", "Veggie"}));
    menu.selectSubCategory(7);
    EXPECT_EQ(names(menu.productPage(1)), std::vector<std::string>{"Beef"});
    menu.select(0);  // a combo category keeps the chips of the category
    EXPECT_EQ(menu.subCategories().size(), 1u);
    EXPECT_FALSE(menu.selectedCategory());
}

// The search text is matched as text: the pattern characters of SQL match only themselves.
TEST_F(KioskMenuBrowseTest, SearchIsLiteral) {
    category(1, "Menu", 1);
    cat.product(1, "100% Beef", 9, 1);
    cat.product(2, "1000 Beef", 9, 1);
    cat.product(3, "Fish_Chips", 9, 1);
    cat.product(4, "FishyChips", 9, 1);
    cat.product(5, "Chef's Salad", 9, 1);
    cat.product(6, "Chefs Salad", 9, 1);
    // No combo category is stored under 0, so this combo is reachable here by the search alone.
    comboIn(60, "50% Off Meal", 0);
    KioskMenuState menu(services(), KioskContext{});
    menu.start();
    struct Case {
        std::string text;
        std::vector<std::string> products;
        size_t combos;
    };
    // As a LIKE pattern "0%" would also take "1000 Beef", and "_" would match any name. As plain
    // text "0%" is found in "100% Beef" and in the combo "50% Off Meal". The "f" row shows that
    // case is ignored, and the products are expected in the order of their ids.
    const std::vector<Case> cases = {
        {"%", {"100% Beef"}, 1},
        {"_", {"Fish_Chips"}, 0},
        {"'", {"Chef's Salad"}, 0},
        {"0%", {"100% Beef"}, 1},
        {"f", {"100% Beef", "1000 Beef", "Fish_Chips", "FishyChips", "Chef's Salad", "Chefs Salad"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        menu.setSearch(c.text);
        const auto r = menu.searchResults();
        EXPECT_EQ(names(r.products), c.products);
        EXPECT_EQ(r.combos.size(), c.combos);
    }
}

// The total's hidden sync: the seventh quick tap, not the sixth; a pause of a second starts again.
TEST_F(KioskMenuBrowseTest, SeventhQuickTap) {
    KioskMenuState menu(services(), KioskContext{});
    // Time moves before each tap, so gapMs also separates the first tap from whatever came
    // earlier. Only the answer to the last tap is returned.
    auto series = [&](int taps, int64_t gapMs) {
        bool fired = false;
        for (int i = 0; i < taps; ++i) {
            term.clock.advance(gapMs);
            fired = menu.totalTap();
        }
        return fired;
    };
    term.clock.advance(5000);
    EXPECT_FALSE(series(6, 200));
    // The next series adds its own 200 ms before tapping, so the gap is 1200 ms. Had the count
    // gone on, its last tap would have been the twelfth and would have fired.
    term.clock.advance(1000);
    EXPECT_FALSE(series(6, 200)) << "a pause of one second starts the count again";
    // A gap of 999 ms still belongs to the series: six taps counted plus this one make seven.
    EXPECT_TRUE(series(1, 999)) << "the seventh tap of a quick series";
    EXPECT_TRUE(series(1, 100)) << "and every further tap of it";
}
