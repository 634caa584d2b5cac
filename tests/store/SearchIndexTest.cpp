#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/Store.h"

using namespace vorn;
using namespace vorn::store;

namespace {

// A kind whose texts are searched per keystroke, with the same kind's table shape once without the index
// (an older file) to show what the store makes of it.
struct Dish {
    int64_t id = 0;
    std::string name;
    std::optional<std::string> code;
    std::optional<std::string> note;  // not in the index: its tests always scan
    int64_t hidden = 0;

    static rec::Schema<Dish> make(bool withIndex) {
        std::vector<rec::IndexDef> idx;
        if (withIndex) idx.push_back(rec::searchIndex({"name", "code"}));
        return rec::Schema<Dish>("Dish", "id", rec::IdKind::Own,
                                 {VORN_FIELD(Dish, id).json("id"), VORN_FIELD(Dish, name).json("name"), VORN_FIELD(Dish, code).json("code"),
                                  VORN_FIELD(Dish, note).json("note"), VORN_FIELD(Dish, hidden).json("hidden")},
                                 std::move(idx));
    }
    static const rec::Schema<Dish>& schema() {
        static const rec::Schema<Dish> s = make(true);
        return s;
    }
};

Dish dish(int64_t id, std::string name, std::optional<std::string> code = std::nullopt, std::optional<std::string> note = std::nullopt) {
    Dish d;
    d.id = id;
    d.name = std::move(name);
    d.code = std::move(code);
    d.note = std::move(note);
    return d;
}

class SearchIndex : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        auto s = Store::open(dir.path());
        ASSERT_TRUE(s.ok());
        db = std::move(*s);
        ASSERT_TRUE(db->registerCollection<Dish>().ok());
    }
    std::vector<int64_t> ids(const Cond& c, int64_t limit = -1) {
        std::vector<int64_t> out;
        for (const auto& d : db->query<Dish>().where(c).limit(limit).findAll()) out.push_back(d.id);
        return out;
    }
    std::vector<int64_t> nameOrCode(const std::string& text, int64_t limit = -1) {
        return ids(q::containsFold(&Dish::name, text) || q::containsFold(&Dish::code, text), limit);
    }
    QTemporaryDir dir;
    std::unique_ptr<Store> db;
};

// The index answers exactly what folding every row would: any letter case, texts of every length, texts
// that look like patterns, and never a match that runs from one column into the next.
TEST_F(SearchIndex, AnswersAsAScanWouldWhateverTheText) {
    std::vector<Dish> menu = {
        dish(1, "Flat White", "FW1"),   dish(2, "Crème brûlée", "CB"),    dish(3, "Say \"cheese\" toastie", "T-AND-1"),
        dish(4, "Latte", std::nullopt), dish(5, "Iced latte", "NEAR(x)"), dish(6, "Mocha {name}: special", "M*")};
    ASSERT_TRUE(db->putAll(menu).ok());
    struct Case {
        const char* text;
        std::vector<int64_t> ids;
    };
    const std::vector<Case> cases = {
        {"LATTE", {4, 5}},  // case-free
        {"latte", {4, 5}},
        {"itefw", {}},  // the end of a name and the start of its code are not one text
        {"white\x1f", {}},
        {"CRÈME", {2}},       // beyond ASCII
        {"ème b", {2}},       // across a blank
        {"fw1", {1}},         // in the code column
        {"\"cheese\"", {3}},  // quotes are text
        {"AND", {3}},
        {"NEAR(", {5}},
        {"{name}:", {6}},
        {"m*", {6}},  // "*" is no wildcard
        {"*", {6}},
        {"%", {}},
        {"la", {1, 4, 5}},
        {"", {1, 2, 3, 4, 5, 6}},  // an empty text is in every value
        {"nothing like it", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(nameOrCode(c.text), c.ids) << c.text;
    // A single test, or one mixed with other conditions, is answered the same way.
    EXPECT_EQ(ids(q::containsFold(&Dish::code, "and-")), std::vector<int64_t>{3});
    EXPECT_EQ(ids(q::containsFold(&Dish::name, "fw1")), std::vector<int64_t>{});
    EXPECT_EQ(ids((q::containsFold(&Dish::name, "latte") || q::eq(&Dish::id, int64_t{1})) && q::ne(&Dish::id, int64_t{5})),
              (std::vector<int64_t>{1, 4}));
    EXPECT_EQ(ids(q::notOf(q::containsFold(&Dish::name, "latte"))), (std::vector<int64_t>{1, 2, 3, 6}));
    EXPECT_EQ(ids(q::containsFold(&Dish::name, "latte") || q::containsFold(&Dish::note, "latte")), (std::vector<int64_t>{4, 5}));
    EXPECT_EQ(nameOrCode("a", 2), (std::vector<int64_t>{1, 3}));  // the limit applies in id order
}

// A replacing put changes what is found; a record that goes takes its texts with it.
TEST_F(SearchIndex, KeptInStepWithEveryWrite) {
    std::vector<Dish> menu = {dish(1, "Latte"), dish(2, "Mocha"), dish(3, "Chai latte")};
    ASSERT_TRUE(db->putAll(menu).ok());
    Dish renamed = dish(1, "Espresso");
    ASSERT_TRUE(db->put(renamed).ok());
    EXPECT_EQ(nameOrCode("latte"), std::vector<int64_t>{3});
    EXPECT_EQ(nameOrCode("espr"), std::vector<int64_t>{1});
    ASSERT_TRUE(db->remove<Dish>(3).ok());
    EXPECT_EQ(nameOrCode("latte"), std::vector<int64_t>{});
    ASSERT_TRUE(db->removeWhere<Dish>(q::eq(&Dish::id, int64_t{2})).ok());
    EXPECT_EQ(nameOrCode("moc"), std::vector<int64_t>{});
    // The searches read the kept texts, not the rows through a function.
    ASSERT_EQ(sqlite3_exec(db->handle(), "UPDATE \"Dish\" SET \"ix_Dish_name_code\" = 'kept' WHERE \"id\" = 1", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(nameOrCode("kept"), std::vector<int64_t>{1});
    ASSERT_TRUE(db->clear<Dish>().ok());
    EXPECT_EQ(nameOrCode("esp"), std::vector<int64_t>{});
    std::vector<Dish> again = {dish(1, "Latte")};
    ASSERT_TRUE(db->putAll(again).ok());
    EXPECT_EQ(nameOrCode("latte"), std::vector<int64_t>{1});
}

// A file whose collection was filled before the index was declared: its rows are found like new ones.
TEST_F(SearchIndex, AnOlderFileIsIndexedWhenOpened) {
    const QString path = dir.path() + QStringLiteral("/old");
    {
        auto s = Store::open(path);
        ASSERT_TRUE(s.ok());
        static const rec::Schema<Dish> plain = Dish::make(false);
        ASSERT_TRUE((*s)->ensureTable(plain).ok());
        for (auto d : {dish(1, "Flat white"), dish(2, "Long black")}) {
            Row row = toRow(d);
            ASSERT_TRUE((*s)->putRow(plain, row).ok());
        }
    }
    auto s = Store::open(path);
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE((*s)->registerCollection<Dish>().ok());
    auto found = (*s)->query<Dish>().where(q::containsFold(&Dish::name, "BLACK")).findAll();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, 2);
    ASSERT_TRUE((*s)->registerCollection<Dish>().ok());  // opened again: indexed once, not twice
    EXPECT_EQ((*s)->query<Dish>().where(q::containsFold(&Dish::name, "whi")).count(), 1);
}

// A search index over a column that holds no text is a declaration error, reported when the collection
// is made rather than as wrong answers later.
TEST_F(SearchIndex, OnlyTextColumnsCanBeSearched) {
    static const rec::Schema<Dish> wrong(
        "Wrong", "id", rec::IdKind::Own,
        {VORN_FIELD(Dish, id).json("id"), VORN_FIELD(Dish, name).json("name"), VORN_FIELD(Dish, hidden).json("hidden")},
        {rec::searchIndex({"name", "hidden"})});
    Status st = db->ensureTable(wrong);
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().message.find("hidden"), std::string::npos);
}

}  // namespace
