/*
 * Checks the menu queries: categories in display order, the kiosk's time windows, product
 * searches, sizes and combo entries, the sales snapshot, and the fetch of a record the terminal
 * lacks. The tests store a small menu through ingest, then set what a query depends on besides its
 * arguments: exclusions, settings and the terminal's clock. Kiosk queries need the clock set
 * first, since their result depends on the local weekday and time.
 */
#include "DataFixture.h"

#include "BackofficeSim.h"
#include "catalogue/CategoryAvailability.h"
#include "catalogue/CategoryObject.h"
#include "data/BackofficeRecordFetch.h"
#include "catalogue/CatalogueSettings.h"
#include "data/DataSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class MenuQueries : public DataTest {
protected:
    // position and hideFromMenu are optional because a missing value does not always count as 0;
    // the first test relies on that for both.
    static CategoryObject category(int64_t id, std::optional<int64_t> position, std::optional<int64_t> hideFromMenu = 0,
                                   int64_t deleted = 0) {
        CategoryObject c;
        c.id = c.catId = id;
        c.catName = "Category " + std::to_string(id);
        c.position = position;
        c.hideFromMenu = hideFromMenu;
        c.isDelete = deleted;
        return c;
    }
    // The code is derived from the id, C13 for product 13, so searches by code have a known
    // answer.
    static ProductObject product(int64_t id, const std::string& name, int64_t category, int64_t deleted = 0, int64_t hidden = 0) {
        ProductObject p;
        p.id = id;
        p.name = name;
        p.categoryId = category;
        p.code = "C" + std::to_string(id);
        p.isDelete = deleted;
        p.isHidden = hidden;
        return p;
    }
    static std::vector<int64_t> ids(const std::vector<ProductObject>& ps) {
        std::vector<int64_t> out;
        for (const auto& p : ps) out.push_back(p.id);
        return out;
    }
    static std::vector<int64_t> catIds(const std::vector<CategoryObject>& cs) {
        std::vector<int64_t> out;
        for (const auto& c : cs) out.push_back(c.catId);
        return out;
    }
    // The terminal's clock at a local time in India, which keeps one offset all year and had it in 1970:
    // windows are stored as UTC times of 1 January 1970.
    void at(const char* localTime) {
        const QTimeZone zone("Asia/Kolkata");
        clock.setZone(zone);
        // setTimeZone keeps the reading on the clock face and changes the instant, so 10:30
        // becomes 10:30 in Kolkata, which is 05:00 UTC, whatever zone the test machine is in.
        QDateTime t = QDateTime::fromString(QString::fromLatin1(localTime), Qt::ISODate);
        t.setTimeZone(zone);
        clock.set(t.toMSecsSinceEpoch());
    }
    static CategoryAvailability window(int64_t id, int64_t catId, int64_t day, std::string startUtc, std::string endUtc) {
        CategoryAvailability w;
        w.id = id;
        w.catId = catId;
        w.day = day;
        w.start = std::move(startUtc);
        w.end = std::move(endUtc);
        w.isActive = 1;
        return w;
    }
    using Ids = std::vector<int64_t>;
};

TEST_F(MenuQueries, CategoriesByPositionWithoutExcludedOnes) {
    ASSERT_TRUE(data->ingest()
                    .take<CategoryObject>({category(1, 1000), category(2, std::nullopt), category(3, 998), category(4, 5),
                                           category(5, 1, 0, 1), category(6, 2, std::nullopt)})
                    .ok());
    exclude("CATEGORY", 4);
    // The positions 2, 998, 999 for the missing one and 1000 give 6, 3, 2, 1. Category 4 is
    // excluded and 5 deleted.
    EXPECT_EQ(catIds(data->menu().getAllCategory()), (Ids{6, 3, 2, 1}));                // no position counts as 999
    EXPECT_EQ(catIds(data->menu().getAllCategoryForPrint()), (Ids{2, 5, 6, 4, 3, 1}));  // as 0, deleted and excluded too
    // No windows are stored, so the time closes no category. Category 6 drops out because its
    // hideFromMenu is absent, not 0.
    at("2026-01-05T10:30:00");
    EXPECT_EQ(catIds(data->menu().getAllCategory(true)), (Ids{3, 2, 1})) << "the kiosk needs hideFromMenu 0";

    SubCategoryObject a, b, c;
    a.id = a.subId = 11;
    a.categoryId = 3;
    a.position = 4;
    b = a;
    b.id = b.subId = 12;
    // Without a position, 12 comes before 11, whose position is 4; in getAllCategory a missing
    // position goes near the end instead.
    b.position.reset();
    c = a;
    c.id = c.subId = 13;
    ASSERT_TRUE(data->ingest().take<SubCategoryObject>({a, b, c}).ok());
    exclude("SUB_CATEGORY", 13);
    std::vector<int64_t> subs;
    for (const auto& s : data->menu().getSubCategory(3)) subs.push_back(s.subId);
    EXPECT_EQ(subs, (Ids{12, 11}));
    EXPECT_TRUE(data->menu().getSubCategory(std::nullopt).empty());
}

// Kiosk windows in the terminal's zone: open strictly between start and end on their weekday; a category
// with windows only on other days is shown; a window across midnight never opens. 2026-01-05 is a Monday.
TEST_F(MenuQueries, KioskCategoriesFollowTheirWindows) {
    ASSERT_TRUE(data->ingest().take<CategoryObject>({category(1, 1), category(2, 2), category(3, 3), category(4, 4)}).ok());
    // The stored times are five and a half hours behind the terminal's: 03:30 is 09:00 local. Day
    // 1 is Monday and 3 is Wednesday. Category 4 has no window at all.
    ASSERT_TRUE(data->ingest()
                    .take<CategoryAvailability>({
                        window(1, 1, 1, "03:30:00", "05:30:00"),  // 09:00-11:00 local
                        window(2, 2, 3, "03:30:00", "05:30:00"),  // Wednesdays only
                        window(3, 3, 1, "16:30:00", "20:30:00"),  // 22:00-02:00 local
                    })
                    .ok());
    struct Case {
        const char* at;
        Ids shown;
    };
    // On Monday at 10:30 category 1 is inside its window, 2 has none that day, 3 is shut and 4 is
    // never restricted, which gives 1, 2, 4. At exactly 09:00 or 11:00 category 1 is gone, because
    // the bounds themselves do not count as open.
    const std::vector<Case> cases = {
        {"2026-01-05T10:30:00", {1, 2, 4}}, {"2026-01-05T09:00:00", {2, 4}},       {"2026-01-05T11:00:00", {2, 4}},
        {"2026-01-05T23:00:00", {2, 4}},    {"2026-01-06T10:30:00", {1, 2, 3, 4}},  // Tuesday: no window of its day
    };
    for (const auto& c : cases) {
        at(c.at);
        EXPECT_EQ(catIds(data->menu().getAllCategory(true)), c.shown) << c.at;
    }
}

// Searches never offer a deleted or excluded product; an id typed in finds that product; the search field
// gets its first matches in id order.
TEST_F(MenuQueries, ProductSearches) {
    // Category 2 is hidden from the kiosk menu. filterProducts still finds its product 17;
    // productSearch does not.
    ASSERT_TRUE(data->ingest().take<CategoryObject>({category(1, 1), category(2, 2, 1)}).ok());
    std::vector<ProductObject> menu = {product(10, "Latte", 1),
                                       product(12, "Iced latte", 1),
                                       product(13, "Latte 12oz", 1),
                                       product(14, "Deleted latte", 1, 1),
                                       product(15, "Excluded latte", 1),
                                       product(16, "Hidden latte", 1, 0, 1),
                                       product(17, "Latte of a hidden tab", 2)};
    menu[0].shortName = "LT";
    ASSERT_TRUE(data->ingest().take<ProductObject>(menu).ok());
    exclude("PRODUCT", 15);
    struct Case {
        const char* text;
        std::optional<int64_t> limit;
        Ids ids;
    };
    // Case does not matter here, and % and _ are taken literally, not as wildcards. The limit cuts
    // the list in id order: "latte" with 2 gives 10 and 12 out of five matches.
    const std::vector<Case> cases = {
        {"LATTE", std::nullopt, {10, 12, 13, 16, 17}},
        {"latte", 2, {10, 12}},
        {"12", std::nullopt, {12, 13}},  // "12oz", and product 12 by its id
        {"14", std::nullopt, {}},        // a deleted product, even by its id
        {"15", std::nullopt, {}},        // an excluded one
        {"c13", std::nullopt, {13}},     // by code
        {"lt", std::nullopt, {10}},      // by short name (too short for the index)
        {"%", std::nullopt, {}},         // no pattern
        {"_atte", std::nullopt, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(data->menu().filterProducts(c.text, c.limit)), c.ids) << c.text;
    at("2026-01-05T10:30:00");
    EXPECT_EQ(ids(data->menu().productSearch("LATTE")), (Ids{10, 12, 13})) << "the kiosk: shown, of a kiosk category";
    EXPECT_EQ(ids(data->menu().productSearch("latte", 1)), (Ids{10}));
    EXPECT_EQ(data->menu().findProductByCode("C14")->id, 14) << "a scale label still names a deleted product";
    EXPECT_FALSE(data->menu().findProductByCode("").has_value());
    // Here the code is compared exactly, unlike in the search above, where "c13" finds C13.
    EXPECT_FALSE(data->menu().findProductByCode("c14").has_value());
}

TEST_F(MenuQueries, CategoriesOfATicketTypeFromItsSetting) {
    struct Case {
        const char* type;
        const Setting<std::string>* key;
        std::optional<std::string> value;
        Ids ids;
    };
    // A value that is not a list of whole numbers gives an empty result, not its readable part: a
    // list of 3 and "x" does not give 3. The ticket type is compared exactly, so "pickup" finds
    // nothing although its case stores the same "[4]" as "PICKUP".
    const std::vector<Case> cases = {
        {"dining", &key::DINE_IN_CATEGORY, std::nullopt, {}},
        {"dining", &key::DINE_IN_CATEGORY, "1", {}},
        {"dining", &key::DINE_IN_CATEGORY, "[3, 5]", {3, 5}},
        {"dining", &key::DINE_IN_CATEGORY, "[3, \"x\"]", {}},
        {"dining", &key::DINE_IN_CATEGORY, "[3, 5.5]", {}},
        {"dining", &key::DINE_IN_CATEGORY, "[3", {}},
        {"dining", &key::DINE_IN_CATEGORY, "null", {}},
        {"delivery", &key::DELIVERY_CATEGORY, "[7]", {7}},
        {"bar", &key::BAR_CATEGORY, "[8]", {8}},
        {"takeout", &key::TAKEOUT_CATEGORY, "[9]", {9}},
        {"PICKUP", &key::PICKUPCATEGORY, "[4]", {4}},
        {"pickup", &key::PICKUPCATEGORY, "[4]", {}},
    };
    // Settings carry over from case to case, so each case writes or removes its own key first.
    for (const auto& c : cases) {
        if (c.value) pref->set(*c.key, *c.value);
        else pref->remove(*c.key);
        EXPECT_EQ(data->menu().filteredCategory(c.type), c.ids) << c.type << " " << c.value.value_or("(unset)");
    }
}

TEST_F(MenuQueries, SizesComboGroupProductsAndTheSalesSnapshot) {
    auto size = [](int64_t id, const std::string& name, int64_t deleted = 0) {
        SizesObject s;
        s.id = id;
        s.productId = 1;
        s.sizeName = name;
        s.is_delete = deleted;
        return s;
    };
    ASSERT_TRUE(data->ingest().take<SizesObject>({size(1, "Large"), size(2, "SMALL"), size(3, "Medium"), size(4, "Tall", 1)}).ok());
    auto sizeIds = [&] {
        Ids out;
        for (const auto& s : data->menu().getSizeByProduct(1)) out.push_back(s.id);
        return out;
    };
    // Case is ignored, so Large and SMALL go and Medium stays; size 4 is deleted. In the second
    // list the space after the comma remains part of the name, so " small" hides nothing and SMALL
    // returns.
    pref->set(key::SIZES_TO_HIDE, "large,small");
    EXPECT_EQ(sizeIds(), (Ids{3}));
    pref->set(key::SIZES_TO_HIDE, "large, small");
    EXPECT_EQ(sizeIds(), (Ids{2, 3}));

    ASSERT_TRUE(data->ingest()
                    .take<ProductObject>(
                        {product(20, "Chips", 1), product(21, "Old chips", 1, 1), product(22, "Salad", 1, 0, 1), product(23, "Secret", 1)})
                    .ok());
    exclude("PRODUCT", 23);
    // Entries 1 to 5 point to a plain, a deleted, a hidden, an excluded and a missing product;
    // entry 6 is itself deleted.
    auto entry = [](int64_t id, int64_t productId, int64_t deleted = 0) {
        ComboGroupProductObject e;
        e.id = id;
        e.groupId = 5;
        e.productId = productId;
        e.isDelete = deleted;
        return e;
    };
    ASSERT_TRUE(data->ingest()
                    .take<ComboGroupProductObject>({entry(1, 20), entry(2, 21), entry(3, 22), entry(4, 23), entry(5, 99), entry(6, 20, 1)})
                    .ok());
    auto entryIds = [](const std::vector<ComboGroupProductObject>& es) {
        Ids out;
        for (const auto& e : es) out.push_back(e.id);
        return out;
    };
    EXPECT_EQ(entryIds(data->menu().groupProductCategoryObjects(5)), (Ids{1, 3, 4, 5}));  // a missing product stays
    // This query also drops the excluded product 23, entry 4. Despite its name it keeps the hidden
    // one, entry 3, until use_delete_combo_items is set to false.
    EXPECT_EQ(entryIds(data->menu().groupProductCategoryObjectsExcludeHidden(5)), (Ids{1, 3, 5}));
    pref->set(key::use_delete_combo_items, false);
    EXPECT_EQ(entryIds(data->menu().groupProductCategoryObjectsExcludeHidden(5)), (Ids{1, 5}));

    auto made = create(ticket({line(1, 1, 4.5)}));
    ASSERT_TRUE(made.ok());
    // The copy carries the first ticket's id but gets a new ticketId, and is stored as a second
    // row beside the original.
    TicketsObject later = *data->tickets().getTicketById(*made);
    later.ticketId = "LATER";
    later.updateAt = kNow + 1;
    ASSERT_TRUE(db().putReceived(later).ok());
    EXPECT_EQ(data->menu().getAllData().alltickets.size(), 2u);
    // The bound is strict: the first ticket and its line are not later than kNow and fall out, the
    // copy from kNow + 1 stays. With kNow - 1 the line is back.
    auto since = data->menu().getAllData(kNow);
    ASSERT_EQ(since.alltickets.size(), 1u);
    EXPECT_EQ(since.alltickets[0].ticketId, "LATER");
    EXPECT_TRUE(since.allOrderObects.empty());
    EXPECT_EQ(data->menu().getAllData(kNow - 1).allOrderObects.size(), 1u);
}

// A product or modifier an online order names before this terminal has downloaded it comes from the back
// office once and is found locally afterwards.
TEST_F(MenuQueries, MissingRecordsAreFetchedOnceAndKept) {
    // The simulator on loopback, with the program's server base pointed at it while the test runs.
    struct LocalBackOffice {
        // Port 0 lets the system pick a free one. The address is in the environment before the
        // fetcher is built further down, and the destructor puts the former value back so that
        // later tests do not reach for the simulator.
        LocalBackOffice() {
            port = sim.listen(0);
            saved = qgetenv("VORN_SERVER");
            qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
        }
        ~LocalBackOffice() { qputenv("VORN_SERVER", saved); }
        sim::BackofficeSim sim;
        quint16 port = 0;
        QByteArray saved;
    } backOffice;
    ASSERT_NE(backOffice.port, 0);
    BackofficeRecordFetch fetch(*pref);
    data->setRecordFetch(&fetch);

    // The plain lookup stays local: it finds nothing even though a fetcher is registered.
    ASSERT_FALSE(data->menu().getFoodById(104).has_value());
    auto fetched = awaitTask(data->menu().getFoodByIdSync(104));
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(fetched->name, "Flat White");
    // The same plain lookup now succeeds, so the fetch has stored the product.
    EXPECT_EQ(data->menu().getFoodById(104)->name, "Flat White");
    EXPECT_EQ(awaitTask(data->menu().getFoodByIdSync(1))->name, "Flat white") << "a stored one is not fetched";

    auto modifier = awaitTask(data->menu().getModifierObject(303));
    ASSERT_TRUE(modifier.has_value());
    EXPECT_EQ(modifier->modifiersName, "Oat");
    EXPECT_TRUE(db().get<ModifiersObject>(303).has_value());

    // An id unknown to the back office too gives an empty result, and no placeholder is stored for
    // it.
    EXPECT_FALSE(awaitTask(data->menu().getFoodByIdSync(999)).has_value()) << "the back office does not know it";
    EXPECT_FALSE(awaitTask(data->menu().getModifierObject(999)).has_value());
    EXPECT_FALSE(db().get<ProductObject>(999).has_value());
}

}  // namespace
