/*
 * Checks what the store keeps of each catalogue kind and what the queries on top of it return.
 * Samples are decoded, written and read back, and rows made with plain SQL show what an absent
 * value turns into. Later tests fill the store with a few records chosen to differ in one respect,
 * then compare the exact ids that filters, exclusions, printer lists and product searches give.
 * Exclusions are rows like any other, so they take effect on the next query without reloading
 * anything.
 */
#include <sqlite3.h>

#include <cmath>
#include <functional>

#include "CatalogueFixture.h"

namespace vorn::test {
namespace {

// Row values equal as stored: instants by their time (a read-back value is local), NaN equal to NaN.
bool sameRow(const store::Row& a, const store::Row& b, std::string& why) {
    // The comma operator sets the reason and still returns false. On a match the reason is left
    // untouched.
    if (a.size() != b.size()) return why = "column count", false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto* da = std::get_if<rec::DateTime>(&a[i]);
        auto* db = std::get_if<rec::DateTime>(&b[i]);
        if (da && db) {
            if (da->usec != db->usec) return why = "instant in column " + std::to_string(i), false;
            continue;
        }
        auto* fa = std::get_if<double>(&a[i]);
        auto* fb = std::get_if<double>(&b[i]);
        // NaN is unequal to itself, so without this line an unset number that was stored correctly
        // would be reported as a difference. NaN against an ordinary number still falls through to
        // the comparison below.
        if (fa && fb && std::isnan(*fa) && std::isnan(*fb)) continue;
        if (a[i] != b[i]) return why = rec::describe(a[i]) + " vs " + rec::describe(b[i]) + " in column " + std::to_string(i), false;
    }
    return true;
}

// Makes a check for one kind that hides its type, so all kinds fit in one table. It returns an
// empty text on success and otherwise the reason. The item is captured by value because the check
// runs long after this function has returned.
template <class R>
std::function<std::string(store::Store&)> roundTrip(Json item) {
    return [item](store::Store& db) -> std::string {
        R r = R::fromJson(item);
        if (!db.write([&] { return db.put(r); })) return "not stored";
        auto back = db.get<R>(R::schema().idOf(r));
        if (!back) return "not found";
        std::string why;
        if (!sameRow(store::toRow(r), store::toRow(*back), why)) return why;
        return {};
    };
}

using CatalogueStorage = CatalogueStore;

// The size gets a multiplier of 1.25 because the sample's whole 1 would not reveal a lost
// fraction. The file sample has just an id, so its other members are stored as whatever the
// decoder gives them.
TEST_F(CatalogueStorage, EveryKindReadsBackAsStored) {
    const std::vector<std::pair<const char*, std::function<std::string(store::Store&)>>> cases = {
        {"category", roundTrip<CategoryObject>(categoryItem())},
        {"sub-category", roundTrip<SubCategoryObject>(subCategoryItem())},
        {"window", roundTrip<CategoryAvailability>(availabilityItem())},
        {"exclusion", roundTrip<DataExlusionObject>(exclusionItem())},
        {"modifier", roundTrip<ModifiersObject>(modifierItem())},
        {"group", roundTrip<ModifierCategoryObject>(groupItem())},
        {"group link", roundTrip<ProModiCatObject>(proModiCatItem())},
        {"category link", roundTrip<ProductModifierObject>(productModifierItem())},
        {"direct link", roundTrip<ProductModifierDirectMappingObject>(directItem())},
        {"size", roundTrip<SizesObject>(with(sizeItem(), "multiplier", 1.25))},
        {"size exclusion", roundTrip<SizeExcludedModifiersObject>(sizeExcludedItem())},
        {"tag", roundTrip<ProductTagObject>(tagItem())},
        {"note", roundTrip<QuickNoteRoot>(noteItem())},
        {"file", roundTrip<FilesObject>(fileItem())},
    };
    for (const auto& [name, check] : cases) EXPECT_EQ(check(*db), "") << name;
}

// The same instant is written with a final Z before storing and without it afterwards, so the
// texts differ while the microseconds agree. The group link starts at 08:00:00.123, which also
// shows that fractions of a second survive.
TEST_F(CatalogueStorage, InstantsReadBackInLocalTime) {
    struct Case {
        const char* name;
        std::function<std::pair<Json, Json>(store::Store&)> beforeAfter;
    };
    auto category = [](store::Store& db) {
        auto c = CategoryObject::fromJson(categoryItem());
        (void)db.write([&] { return db.put(c); });
        return std::make_pair(c.toJson()["created_at"], db.get<CategoryObject>(7)->toJson()["created_at"]);
    };
    auto link = [](store::Store& db) {
        auto l = ProModiCatObject::fromJson(proModiCatItem());
        (void)db.write([&] { return db.put(l); });
        return std::make_pair(l.toJson()["created_at"], db.get<ProModiCatObject>(801)->toJson()["created_at"]);
    };
    for (const auto& c : std::vector<Case>{{"category", category}, {"group link", link}}) {
        auto [before, after] = c.beforeAfter(*db);
        const std::string b = before, a = after;
        EXPECT_EQ(b.back(), 'Z') << c.name;
        EXPECT_NE(a.back(), 'Z') << c.name;
        EXPECT_EQ(rec::DateTime::parseIso(a)->usec, rec::DateTime::parseIso(b)->usec) << c.name;
    }
}

TEST_F(CatalogueStorage, RowsOlderThanAPropertyReadItsDefault) {
    // Plain SQL bypasses the object mapping, which would write every column. The columns not named
    // here stay without a value, as in a row stored before they existed.
    auto exec = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(db->handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    exec(R"(INSERT INTO "ModifiersObject" ("id", "modifiersName") VALUES (5, 'Oat'))");
    exec(R"(INSERT INTO "SizesObject" ("id") VALUES (6))");
    exec(R"(INSERT INTO "CategoryObject" ("catId") VALUES (8))");
    auto m = db->get<ModifiersObject>(5);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->hideOnline, 0);
    EXPECT_EQ(m->is_sync, 0);
    EXPECT_EQ(m->preselect, 0);
    EXPECT_EQ(m->position, "0");
    EXPECT_EQ(db->query<ModifiersObject>().where(ModifiersObjectQueryFilter::is_syncEqualTo()).count(), 0)
        << "the read default is not a stored value";
    auto s = db->get<SizesObject>(6);
    ASSERT_TRUE(s);
    // The default depends on the member: a required real number reads as NaN, an optional one as
    // empty, a text as "", an instant as time zero and the category's userId as kIntNoValue. The
    // modifier above reads 0 for its flags instead.
    EXPECT_TRUE(std::isnan(s->sizeAmount));
    EXPECT_FALSE(s->multiplier);
    auto c = db->get<CategoryObject>(8);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->catName, "");
    EXPECT_EQ(c->createdAt.usec, 0);
    EXPECT_EQ(c->userId, rec::kIntNoValue);
}

TEST_F(CatalogueStorage, ConditionsMatchOnlyWhatTheyName) {
    auto cat = [](int64_t id, std::string name, Json hide) {
        return with(with(categoryItem(id), "cat_name", std::move(name)), "hide_from_menu", std::move(hide));
    };
    // Each record fails a condition for its own reason: 2 has the wrong case, 3 has UBER at the
    // start, 4 has no name and is hidden, and 5 alone has is_sync 0. Called without arguments, the
    // filters use their own default values.
    putJson<CategoryObject>(
        {cat(1, "DOORDASH UBER", 0), cat(2, "Uber", 0), cat(3, "UBER EATS", nullptr), cat(4, "", 1), with(cat(5, "Tea", 0), "is_sync", 0)});
    struct Case {
        const char* name;
        store::Cond cond;
        std::vector<int64_t> catIds;
    };
    const std::vector<Case> cases = {
        {"ends with UBER, case-sensitive", CategoryObjectQueryFilter::catNameEndsWith(), {1}},
        {"name not empty", CategoryObjectQueryFilter::catNameIsNotEmpty(), {1, 2, 3, 5}},
        {"hidden from kiosk: null is no 0", CategoryObjectQueryFilter::hideFromMenuEqualTo(), {1, 2, 5}},
        {"waiting for upload", CategoryObjectQueryFilter::is_syncEqualTo(), {5}},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> got;
        for (const auto& r : db->query<CategoryObject>().where(c.cond).findAll()) got.push_back(r.catId);
        EXPECT_EQ(got, c.catIds) << c.name;
    }

    // Product ids are compared as text: "012" is not "12", so one tag matches where a numeric
    // comparison would find two.
    putJson<ProductTagObject>({tagItem(), with(with(tagItem(), "id", 2), "product_id", "012")});
    EXPECT_EQ(db->query<ProductTagObject>().where(ProductTagObjectQueryFilter::productIdEqualTo("12")).count(), 1);

    putJson<FilesObject>({with(fileItem(), "is_delete", 0), with(with(fileItem(), "id", 4), "is_delete", 1)});
    auto file = [&](int64_t id) {
        // Both conditions must hold. With no argument this isDelete filter asks for 1, so file 4
        // is found and file 3, with is_delete 0, is not.
        return db->query<FilesObject>()
            .where(FilesObjectQueryFilter::idEqualTo(id))
            .where(FilesObjectQueryFilter::isDeleteEqualTo())
            .findFirst();
    };
    EXPECT_FALSE(file(3));
    EXPECT_TRUE(file(4));

    // A null is_delete is not taken for a number, so the modifier is missed even though it is
    // stored.
    putJson<ModifiersObject>({with(modifierItem(), "is_delete", nullptr)});
    EXPECT_EQ(db->query<ModifiersObject>().where(ModifiersObjectQueryFilter::isDeleteEqualTo()).count(), 0);
}

TEST_F(CatalogueStorage, ExclusionsLeaveItemsOutOfTheirLists) {
    putJson<CategoryObject>(
        {with(categoryItem(12), "position", nullptr), with(categoryItem(13), "position", 5), with(categoryItem(14), "position", 1000)});
    putJson<SubCategoryObject>({with(subCategoryItem(), "category_id", 12),
                                with(with(with(subCategoryItem(), "sub_id", 21), "category_id", 12), "position", nullptr)});
    putJson<ModifiersObject>({modifierItem(), with(modifierItem(), "id", 302)});
    auto catIds = [&] {
        std::vector<int64_t> ids;
        for (const auto& c : getAllCategory(*db)) ids.push_back(c.catId);
        return ids;
    };
    EXPECT_EQ(catIds(), (std::vector<int64_t>{13, 12, 14})) << "null position sorts as 999";

    // None of these three may have an effect: the first is marked deleted, the second has its type
    // in lower case, and the third names 12 as a sub-category although 12 is a category here.
    exclude("CATEGORY", 12, 1);
    exclude("category", 13);
    exclude("SUB_CATEGORY", 12);  // another kind's id space
    EXPECT_EQ(catIds(), (std::vector<int64_t>{13, 12, 14})) << "deleted or other-case exclusions hold nothing back";
    EXPECT_EQ(getSubCategory(*db, 12).size(), 2u);

    exclude("CATEGORY", 12);
    exclude("SUB_CATEGORY", 11);
    exclude("MODIFIERS", 302);
    EXPECT_EQ(catIds(), (std::vector<int64_t>{13, 14}));
    // Excluding category 12 does not hide its sub-categories: 21 is still listed, and 11 is gone
    // only through its own exclusion. Asking without a category gives an empty list, not all
    // sub-categories.
    auto subs = getSubCategory(*db, 12);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].subId, 21);
    EXPECT_TRUE(getSubCategory(*db, std::nullopt).empty());
    auto mods = loadModifiers(*db);
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(mods[0].id, 301);
    EXPECT_EQ(getExclusions(*db, exclusionKeys::SURCHARGE), std::vector<int64_t>{});
    // Category 12 now has a deleted and a live exclusion, yet is listed once, and 13 is absent
    // because its type was stored in lower case.
    EXPECT_EQ(getExclusions(*db, exclusionKeys::CATEGORY), std::vector<int64_t>{12});
}

// --- printer category lists ---

TEST(PrinterCategoryLists, TextRules) {
    struct Case {
        const char* text;
        int64_t catId;
        std::optional<std::string> added, removed;
    };
    // No value means there is nothing to write. Adding gives none if the id is already listed, and
    // removing gives none if it is not. An empty list stays empty when 3 is added, and one
    // unreadable entry, as in "[1, x]", leaves the whole text alone. Removing takes out every
    // occurrence: "[4, 2, 4]" without 4 is "[2]".
    const std::vector<Case> cases = {
        {"[1, 2]", 3, "[1, 2, 3]", std::nullopt},    {"[1,2]", 2, std::nullopt, "[1]"},     {"[2]", 2, std::nullopt, "[]"},
        {"[]", 3, std::nullopt, std::nullopt},       {"", 3, std::nullopt, std::nullopt},   {"[1, x]", 1, std::nullopt, std::nullopt},
        {"[1, , 2]", 2, std::nullopt, std::nullopt}, {"[4, 2, 4]", 4, std::nullopt, "[2]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(categoryListWith(c.text, c.catId), c.added) << c.text << " + " << c.catId;
        EXPECT_EQ(categoryListWithout(c.text, c.catId), c.removed) << c.text << " - " << c.catId;
    }
}

// Storing a text does not change list, so printers() keeps giving the starting texts. The map
// holds the last text written for each printer, and its keys show which printers were written to
// at all.
class FakePrinters : public CategoryPrinterLists {
public:
    std::vector<Printer> list;
    std::map<int64_t, std::string> stored;
    int64_t failing = -1;
    std::vector<Printer> printers() override { return list; }
    Status storeCategoryList(int64_t id, const std::string& text) override {
        if (id == failing) return fail("disk full");
        stored[id] = text;
        return {};
    }
};

TEST_F(CatalogueStorage, NewAndDeletedCategoriesKeepPrinterListsInStep) {
    putJson<CategoryObject>({categoryItem(5), categoryItem(6)});
    FakePrinters printers;
    // Printer 1 gains 9 and 10 and loses 6, giving "[5, 9, 10]"; printer 4 already has 9, so it
    // gains 10 and loses 6. Printer 2 has an empty list, 3 has its flag set, 5 has no list and 7
    // has an unreadable one, so these get no write. Printer 6 would gain both new ids, but its
    // write fails.
    printers.list = {{1, false, "[5, 6]"},     {2, false, "[]"},     {3, true, "[5]"},    {4, false, "[6, 9]"},
                     {5, false, std::nullopt}, {6, false, "[5, 7]"}, {7, false, "[oops]"}};
    printers.failing = 6;
    std::vector<CategoryObject> download = {
        CategoryObject::fromJson(categoryItem(9)),                         // new, already on printer 4
        CategoryObject::fromJson(categoryItem(10)),                        // new
        CategoryObject::fromJson(with(categoryItem(11), "is_delete", 1)),  // new but deleted
        CategoryObject::fromJson(with(categoryItem(6), "is_delete", 1)),   // known, now deleted
        CategoryObject::fromJson(categoryItem(10)),                        // known by now
    };
    LogCapture log;
    ASSERT_TRUE(insertCategory(*db, download, &printers).ok());
    EXPECT_EQ(printers.stored, (std::map<int64_t, std::string>{{1, "[5, 9, 10]"}, {4, "[9, 10]"}}));
    EXPECT_TRUE(log.contains("printer 6")) << "a printer that fails is logged, the rest go on";
    // The five are 5, 6, 9, 10 and 11: the second 10 updates the first, and a deleted category is
    // kept as a row with isDelete 1.
    EXPECT_EQ(db->query<CategoryObject>().count(), 5);
    EXPECT_EQ(db->get<CategoryObject>(6)->isDelete, 1);
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

TEST_F(CatalogueStorage, ProductListsLeaveOutExcludedProducts) {
    auto product = [](int64_t id, int64_t category, std::optional<int64_t> sub, std::string name, int64_t hidden = 0) {
        ProductObject p;
        p.id = id;
        p.categoryId = category;
        p.subcategoryId = sub;
        p.name = std::move(name);
        p.code = "C" + std::to_string(id);
        p.isDelete = 0;
        p.isHidden = hidden;
        // Positions run against the ids, 101 getting -1 and 102 getting -2, so a list sorted by
        // position can be told from one sorted by id.
        p.position = 100 - id;
        return p;
    };
    putAll(std::vector<ProductObject>{product(101, 2, 11, "Latte"), product(102, 2, std::nullopt, "Iced Latte"),
                                      product(103, 1, std::nullopt, "Latte Cake", 1), product(104, 1, 11, "Flat White"),
                                      product(105, 3, std::nullopt, "Toast")});
    putJson<CategoryObject>({categoryItem(1), categoryItem(2), with(categoryItem(3), "hide_from_menu", 1)});
    exclude("PRODUCT", 104);
    auto ids = [](const std::vector<ProductObject>& ps) {
        std::vector<int64_t> out;
        for (const auto& p : ps) out.push_back(p.id);
        return out;
    };
    struct Case {
        const char* name;
        std::vector<ProductObject> got;
        std::vector<int64_t> ids;
    };
    // The lists are queried while this table is built, so all records and the exclusion must be
    // stored above it. The kiosk list goes by category, 1 then 2 then 3, and still includes hidden
    // product 103 and product 105 from the hidden category. The kiosk search drops 103 for being
    // hidden. No availability window is stored, so the current time has none to be checked
    // against.
    const std::vector<Case> cases = {
        {"all", loadAllProducts(*db), {101, 102, 103, 105}},
        {"category grid by position", getFoodMenuOfCategoryOrSubcategory(*db, 2, std::nullopt), {102, 101}},
        {"sub-category grid", getFoodMenuOfCategoryOrSubcategory(*db, 2, 11), {101}},
        {"search by name", filterProducts(*db, "LATTE"), {101, 102, 103}},
        {"search by code", filterProducts(*db, "c105"), {105}},
        {"search by id", filterProducts(*db, "102"), {102}},
        {"search for an excluded product", filterProducts(*db, "Flat"), {}},
        {"kiosk list by category", getAllProductsSortedByCategroy(*db), {103, 101, 102, 105}},
        {"kiosk search: shown, on the kiosk menu", productSearch(*db, "latte", QDateTime::currentDateTime()), {101, 102}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.got), c.ids) << c.name;
}

}  // namespace
}  // namespace vorn::test
