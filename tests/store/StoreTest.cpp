/*
 * Checks the record store against real SQLite files in temporary directories. Small record kinds
 * declare their columns and keys in a schema, and most tests share a fixture that opens a store
 * and registers Item before the test body runs. Records go in through put, putAll, mergeReceived
 * or putRow and come back through typed queries, so the tests see both what is written and what
 * conditions, sorts and distinct-by make of it. Where the store has to meet an older, locked,
 * broken or full file, a test goes past it with plain SQLite calls and then looks at the status
 * the store gives back.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "store/Store.h"
#include "support/TestSupport.h"

using namespace vorn;
using namespace vorn::store;

namespace {

// A small kind with every shape the store must handle: a local id, a replacing unique key, a
// non-replacing unique key, nullable and not-null properties.
struct Item {
    // Empty until the record is first stored; put then writes the assigned id back into the
    // member.
    std::optional<int64_t> id;
    // Unique and replacing: a record that arrives with a key already held is written over the
    // holder and takes its id.
    std::string key;
    // Unique but not replacing: a second record with the same code is a Conflict. Items without a
    // code do not collide, since SQLite counts nulls as distinct in a unique index.
    std::optional<std::string> code;
    std::optional<std::string> name;
    std::optional<int64_t> flag;
    double price = 0;
    // A new Item starts with rank 0, while the schema gives 7 to rows stored before the column
    // existed. The two numbers differ, so a test can tell which default it met.
    int64_t rank = 0;
    std::optional<int64_t> position;

    static const rec::Schema<Item>& schema() {
        static const rec::Schema<Item> s("Item", "id", rec::IdKind::Local,
                                         {
                                             VORN_FIELD(Item, id).json("id"),
                                             VORN_FIELD(Item, key).json("key"),
                                             VORN_FIELD(Item, code).json("code"),
                                             VORN_FIELD(Item, name).json("name"),
                                             VORN_FIELD(Item, flag).json("flag"),
                                             VORN_FIELD(Item, price).json("price"),
                                             VORN_FIELD(Item, rank).json("rank").storedDefaultValue(int64_t{7}),
                                             VORN_FIELD(Item, position).json("position"),
                                         },
                                         {rec::uniqueIndex({"key"}, true), rec::uniqueIndex({"code"}, false)});
        return s;
    }
};

// Leaves id, code, price and rank at their defaults; tests that need one of those set it on the
// returned item.
Item item(std::string key, std::optional<std::string> name = std::nullopt, std::optional<int64_t> flag = std::nullopt,
          std::optional<int64_t> position = std::nullopt) {
    Item i;
    i.key = std::move(key);
    i.name = std::move(name);
    i.flag = flag;
    i.position = position;
    return i;
}

// A link-like kind: its pair is the key only of records that arrive without an id.
struct Link {
    // The tests fill Link by position, so the member order counts: {3, 1, 2, 0} is id 3, pair 1
    // and 2, not deleted.
    std::optional<int64_t> id;
    std::optional<int64_t> a;
    std::optional<int64_t> b;
    int64_t deleted = 0;
    static const rec::Schema<Link>& schema() {
        static const rec::Schema<Link> s("Link", "id", rec::IdKind::Local,
                                         {VORN_FIELD(Link, id).json("id"), VORN_FIELD(Link, a).json("a"), VORN_FIELD(Link, b).json("b"),
                                          VORN_FIELD(Link, deleted).json("deleted")},
                                         {rec::lookupKeyIndex({"a", "b"})});
        return s;
    }
};

// A condition whose value does not have the member's type is refused by the compiler.
template <class V>
concept EqOnFlagCompiles = requires(V v) {
    // A call that does not compile makes the concept false instead of stopping the build, which
    // lets the assertions below state that a wrong type is refused.
    q::eq(&Item::flag, v);
};
static_assert(EqOnFlagCompiles<int64_t>);
static_assert(!EqOnFlagCompiles<std::string>);
template <class V>
concept ContainsOnFlagCompiles = requires(V v) {
    q::containsFold(&Item::flag, v);
};
// Flag holds an integer, so a text search on it must not compile even when the search text itself
// is a string.
static_assert(!ContainsOnFlagCompiles<std::string>);

// A kind the store never registers: a condition on its member names no column of Item.
struct Other {
    int64_t id = 0;
    int64_t nope = 0;
    static const rec::Schema<Other>& schema() {
        static const rec::Schema<Other> s("Other", "id", rec::IdKind::Own,
                                          {VORN_FIELD(Other, id).json("id"), VORN_FIELD(Other, nope).json("nope")});
        return s;
    }
};

// Every member type a column can hold, each once plain and once optional.
struct Every {
    std::optional<int64_t> id;
    int64_t i = 0;
    std::optional<int64_t> oi;
    double d = 0;
    std::optional<double> od;
    bool b = false;
    std::optional<bool> ob;
    std::string s;
    std::optional<std::string> os;
    rec::DateTime t;
    std::optional<rec::DateTime> ot;
    rec::TextList l;
    std::optional<rec::TextList> ol;

    // The search index over s and os makes the store keep one column more than the schema lists,
    // which the row comparison further down counts on.
    static const rec::Schema<Every>& schema() {
        static const rec::Schema<Every> s(
            "Every", "id", rec::IdKind::Local,
            {VORN_FIELD(Every, id).json("id"), VORN_FIELD(Every, i).json("i"), VORN_FIELD(Every, oi).json("oi"),
             VORN_FIELD(Every, d).json("d"), VORN_FIELD(Every, od).json("od"), VORN_FIELD(Every, b).json("b"),
             VORN_FIELD(Every, ob).json("ob"), VORN_FIELD(Every, s).json("s"), VORN_FIELD(Every, os).json("os"),
             VORN_FIELD(Every, t).json("t"), VORN_FIELD(Every, ot).json("ot"), VORN_FIELD(Every, l).json("l"),
             VORN_FIELD(Every, ol).json("ol")},
            {rec::searchIndex({"s", "os"})});
        return s;
    }
};

// Gives each test a store of its own in a fresh directory, with Item as the one registered kind.
// Tests that need another kind register it themselves.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so the tests can use the
        // store pointer without checking it.
        ASSERT_TRUE(dir.isValid());
        auto s = Store::open(dir.path());
        ASSERT_TRUE(s.ok()) << s.error().message;
        store = std::move(*s);
        ASSERT_TRUE(store->registerCollection<Item>().ok());
    }
    // Returns the keys in the order the query gives them. Expectations on a query without a sort
    // therefore rely on rows coming back in the order they were put.
    std::vector<std::string> keys(const Query<Item>& q) {
        std::vector<std::string> out;
        for (auto& i : q.findAll()) out.push_back(i.key);
        return out;
    }
    // Takes the items by value, so assigned ids stay in the copy and the caller's items do not get
    // them. A failed assertion here leaves only this helper; the test itself goes on.
    void putAll(std::vector<Item> items) { ASSERT_TRUE(store->putAll(items).ok()); }
    // Declared before the store because members are destroyed in reverse order: the store closes
    // its file first, then the directory is deleted.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};

TEST_F(StoreTest, IdIsWrittenBackAndASecondPutUpdatesTheSameRecord) {
    Item a = item("a", "Apple");
    ASSERT_TRUE(store->put(a).ok());
    ASSERT_TRUE(a.id.has_value());
    a.name = "Apricot";
    // The first put left an id in the record, so this one addresses the same row: the count stays
    // 1 and only the name changes.
    ASSERT_TRUE(store->put(a).ok());
    EXPECT_EQ(store->query<Item>().count(), 1);
    EXPECT_EQ(store->get<Item>(*a.id)->name, "Apricot");
}

TEST_F(StoreTest, ReplacingUniqueKeyTakesThePlaceAndIdOfTheHolder) {
    Item a = item("k1", "first");
    ASSERT_TRUE(store->put(a).ok());
    Item b = item("k1", "second");  // arrives without id, same key
    ASSERT_TRUE(store->put(b).ok());
    // The holder's id is written back into the newcomer, so both objects now name the same row.
    EXPECT_EQ(b.id, a.id);
    auto all = store->query<Item>().findAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "second");
}

// A merge reads the stored record by the incoming one's key once, for its rule and for the write: the rule
// sees the stored columns it asked for, a record it keeps stays as it was, and one it lets in takes the
// holder's place and id, or a new id when no record holds its key (an id carried from elsewhere is dropped).
TEST_F(StoreTest, AMergeSeesTheStoredColumnsOnceAndTakesTheHoldersPlace) {
    Item held = item("k1", "first", 0, 5);
    ASSERT_TRUE(store->put(held).ok());
    Item other = item("k2");
    other.code = "C";
    ASSERT_TRUE(store->put(other).ok());
    // The rule's cursor counts columns by their place in this list, not in the schema: text(0) is
    // the name and integer(1) is the rank.
    const std::vector<int> compared{Item::schema().columnIndex("name"), Item::schema().columnIndex("rank")};
    struct Case {
        const char* name;
        std::string key;
        bool takes;
        bool written;       // the answer
        bool replacesHeld;  // written over `held`, with its id
    };
    const Case cases[] = {
        {"the stored copy is kept", "k1", false, false, false},
        {"the incoming copy takes the holder's place", "k1", true, true, true},
        {"no record holds the key", "k9", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store
                        ->write([&]() -> Status {
                            // Each case starts from the same two rows. The copies carry the ids
                            // from the first puts, so the held record is stored under held.id
                            // again and the id comparison below stays valid in every round.
                            if (Status st = store->clear<Item>(); !st) return st;
                            Item h = held, o = other;
                            if (Status st = store->put(h); !st) return st;
                            return store->put(o);
                        })
                        .ok());
        Item in = item(c.key, "incoming");
        in.id = 999;  // the sender's id
        // These start at values the stored record does not have. The held rank is 0, so reading 0
        // instead of -1 shows that the rule got the stored column.
        bool sawNone = false;
        std::optional<std::string> sawName;
        int64_t sawRank = -1;
        // The cursor is null when no stored record has the incoming key, so the rule has to test
        // it before reading a column.
        auto merged = store->mergeReceived<Item>(in, compared, [&](const RowCursor* stored, Item& r) {
            if (!stored) sawNone = true;
            else {
                sawName = std::string(stored->text(0));
                sawRank = stored->integer(1);
            }
            // Changed in every case, but it reaches the file only when the rule returns true.
            r.position = 42;  // the rule may change what is written
            return c.takes;
        });
        ASSERT_TRUE(merged.ok()) << merged.error().message;
        EXPECT_EQ(*merged, c.written);
        EXPECT_EQ(sawNone, c.key != "k1");
        if (c.key == "k1") {
            EXPECT_EQ(sawName, "first");
            EXPECT_EQ(sawRank, 0);
        }
        const auto all = store->query<Item>().sortBy(&Item::key).findAll();
        // Only the k9 case adds a row, giving k1, k2 and k9. Keeping the holder or writing over it
        // leaves the two rows from the start.
        ASSERT_EQ(all.size(), c.written && !c.replacesHeld ? 3u : 2u);
        // Sorting by key puts k1 first in every case, so this is the held record or whatever took
        // its place.
        const Item& first = all[0];
        EXPECT_EQ(first.name, c.written && c.replacesHeld ? "incoming" : "first");
        if (c.written) {
            EXPECT_NE(in.id, std::optional<int64_t>(999));
            // For k1 the id must be the holder's. For k9 it must be neither 999 nor the holder's,
            // as the store assigns a new one.
            EXPECT_EQ(in.id.has_value() && *in.id == *held.id, c.replacesHeld);
            EXPECT_EQ(store->get<Item>(*in.id)->position, 42);
        }
    }
    // The keys the merge did not look up are still checked: a code another record holds fails the write.
    Item clash = item("k8", "clash");
    // No record has the key k8, so the merge finds no holder to replace. The code C still belongs
    // to k2, which the last case put back, and that index does not replace.
    clash.code = "C";
    auto refused = store->mergeReceived<Item>(clash, compared, [](const RowCursor*, Item&) { return true; });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, Error::Code::Conflict);
}

// One colliding record must undo the records of the same putAll that came before it.
TEST_F(StoreTest, NonReplacingUniqueKeyFailsTheWholeBatch) {
    Item a = item("a");
    a.code = "X";
    ASSERT_TRUE(store->put(a).ok());
    Item b = item("b");
    Item c = item("c");
    c.code = "X";
    // The order matters: b has no collision and is handled before c fails, so its absence
    // afterwards shows the rollback.
    std::vector<Item> batch{b, c};
    Status st = store->putAll(batch);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, Error::Code::Conflict);
    EXPECT_EQ(keys(store->query<Item>()), std::vector<std::string>{"a"});  // b rolled back with c
}

TEST_F(StoreTest, TypedConditionsSortsAndCopiesNameMembers) {
    putAll({item("k1", "Tea", 1, 3), item("k2", "Coffee", 0, 1), item("k3", std::nullopt, std::nullopt, 2)});
    EXPECT_EQ(keys(store->query<Item>().where(q::eq(&Item::flag, 1))), std::vector<std::string>{"k1"});
    EXPECT_EQ(keys(store->query<Item>().where(q::containsFold(&Item::name, "COF"))), std::vector<std::string>{"k2"});
    EXPECT_EQ(keys(store->query<Item>().where(q::isNull(&Item::name))), std::vector<std::string>{"k3"});
    // Of the two matches k1 has position 3 and k3 has position 2, so the descending sort puts k1
    // first although the list names k3 first.
    EXPECT_EQ(keys(store->query<Item>().where(q::anyOf(&Item::key, {"k3", "k1"})).sortByDesc(&Item::position)),
              (std::vector<std::string>{"k1", "k3"}));
    // The sort column need not be the one read: positions 1, 2 and 3 belong to k2, k3 and k1.
    EXPECT_EQ(store->query<Item>().sortBy(&Item::position).property(&Item::key), (std::vector<std::string>{"k2", "k3", "k1"}));
    EXPECT_EQ(q::col(&Item::rank), "rank");

    Item first = store->query<Item>().where(q::eq(&Item::key, "k1")).findFirst().value();
    // An empty optional means "no change" here, so this call cannot set a nullable member back to
    // null.
    Item copy = rec::copyWithChanges(first, rec::change(&Item::price, 2.5), rec::change(&Item::name, std::optional<std::string>{}));
    EXPECT_EQ(copy.price, 2.5);
    EXPECT_EQ(copy.name, "Tea");  // an empty optional keeps the current value
}

TEST_F(StoreTest, AKeyForRecordsWithoutIdLeavesRecordsWithIdsAlone) {
    // A file from before: the pair was a replacing unique index there.
    ASSERT_EQ(sqlite3_exec(store->handle(),
                           "CREATE TABLE \"Link\" (\"id\" INTEGER PRIMARY KEY, \"a\" INTEGER, \"b\" INTEGER, "
                           "\"deleted\" INTEGER);CREATE UNIQUE INDEX \"ix_Link_a_b\" ON \"Link\" (\"a\", \"b\")",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Registering has to do away with the unique index already in the file. While it stood, the
    // two links below with the pair 1, 2 could not both be stored.
    ASSERT_TRUE(store->registerCollection<Link>().ok());
    std::vector<Link> links{{3, 1, 2, 0}, {9, 1, 2, 1}};  // the live link and a deleted one of the same pair
    ASSERT_TRUE(store->putAll(links).ok());
    EXPECT_EQ(store->query<Link>().count(), 2);
    EXPECT_EQ(store->query<Link>().where(q::eq(&Link::deleted, 0)).count(), 1);
    Link again{std::nullopt, 1, 2, 0};  // without an id: takes the place of the first of its pair
    ASSERT_TRUE(store->put(again).ok());
    EXPECT_EQ(again.id, int64_t{3});
    // Still two: the link without an id was written over row 3, and the deleted link 9 with the
    // same pair was left alone.
    EXPECT_EQ(store->query<Link>().count(), 2);
}

TEST_F(StoreTest, ReadFailuresAreErrorsNotEmptyResults) {
    putAll({item("k1", "Tea", 1, 3)});
    // Dropped behind the store's back, so the reads that follow fail inside SQLite although the
    // collection is still registered.
    ASSERT_EQ(sqlite3_exec(store->handle(), "DROP TABLE \"Item\"", nullptr, nullptr, nullptr), SQLITE_OK);
    // Has to exist before findAll runs, since the log line is the only trace of a failure in that
    // form.
    test::LogCapture log;
    EXPECT_FALSE(store->query<Item>().tryFindAll().ok());
    EXPECT_FALSE(store->query<Item>().where(q::eq(&Item::flag, 1)).tryCount().ok());
    EXPECT_FALSE(store->query<Item>().tryFindFirst().ok());
    EXPECT_TRUE(store->query<Item>().findAll().empty());  // the forms for callers that go on log it instead
    EXPECT_TRUE(log.contains("Item")) << log.all().toStdString();

    // A read transaction whose commit fails reports it.
    Status st = store->read([&] { sqlite3_exec(store->handle(), "COMMIT", nullptr, nullptr, nullptr); });
    // The callback has already ended the transaction with its own COMMIT, so the store's commit
    // finds none open. The store must report that and still leave its transaction state, or later
    // work would count as nested.
    EXPECT_FALSE(st.ok());
    EXPECT_FALSE(store->inTransaction());
}

TEST_F(StoreTest, Conditions) {
    // The rows are chosen to tell near misses apart: k1 and k2 differ in the umlaut, k3 has a null
    // name, flag and position, k4 has only a null position, and k5 holds the characters % and _
    // that SQL patterns treat specially.
    putAll({item("k1", "Äpfel & Birnen", 1, 3), item("k2", "apfelsaft", 0, 1), item("k3", std::nullopt, std::nullopt, 2),
            item("k4", "КОФЕ латте", 1, std::nullopt), item("k5", "100% juice_mix", 0, 5)});
    struct Case {
        const char* what;
        Cond cond;
        std::vector<std::string> expect;
    };
    // In SQL a comparison with null is neither true nor false, so a bare negation would lose k3.
    // The conditions here must keep it: "flag is not 1" gives k2 and k5, whose flag is 0, and also
    // k3. Case folding does not strip accents, so APFEL finds k2 but not k1. An empty anyOf and
    // its negation both leave all five rows.
    const std::vector<Case> cases = {
        {"equal", q::eq(&Item::flag, int64_t{1}), {"k1", "k4"}},
        {"equal never matches null", q::eq(&Item::flag, int64_t{0}), {"k2", "k5"}},
        {"not keeps nulls", q::ne(&Item::flag, int64_t{1}), {"k2", "k3", "k5"}},
        {"not of a group keeps nulls", !(q::eq(&Item::flag, int64_t{1}) || q::eq(&Item::flag, int64_t{0})), {"k3"}},
        {"null test", q::isNull(&Item::name), {"k3"}},
        {"not null test", q::notNull(&Item::position), {"k1", "k2", "k3", "k5"}},
        {"contains ignoring case, Unicode", q::containsFold(&Item::name, "äPF"), {"k1"}},
        {"contains ignoring case, Cyrillic", q::containsFold(&Item::name, "кофе"), {"k4"}},
        {"contains ignoring case, ASCII", q::containsFold(&Item::name, "APFEL"), {"k2"}},
        {"search text is no pattern: %", q::containsFold(&Item::name, "%"), {"k5"}},
        {"search text is no pattern: _", q::containsFold(&Item::name, "e_m"), {"k5"}},
        {"search text is no pattern: quote", q::containsFold(&Item::name, "' OR 1=1 --"), {}},
        {"contains case-sensitive", q::contains(&Item::name, "Äpf"), {"k1"}},
        {"contains case-sensitive misses", q::contains(&Item::name, "äpf"), {}},
        {"equal ignoring case", q::eqFold(&Item::name, "APFELSAFT"), {"k2"}},
        {"starts with", q::startsWith(&Item::name, "apf"), {"k2"}},
        {"starts with ignoring case, Unicode", q::startsWithFold(&Item::name, "äPFEL"), {"k1"}},
        {"starts with ignoring case, ASCII", q::startsWithFold(&Item::name, "APF"), {"k2"}},
        {"starts with ignoring case is no substring test", q::startsWithFold(&Item::name, "latte"), {}},
        {"ends with", q::endsWith(&Item::name, "латте"), {"k4"}},
        {"wildcard", q::matches(&Item::name, "*pfel*"), {"k1", "k2"}},
        {"wildcard single", q::matches(&Item::key, "k?"), {"k1", "k2", "k3", "k4", "k5"}},
        {"any of", q::anyOf(&Item::key, {"k2", "k4", "zz"}), {"k2", "k4"}},
        {"any of an empty list is no condition", q::anyOf(&Item::key, {}), {"k1", "k2", "k3", "k4", "k5"}},
        {"not any of an empty list leaves everything", !q::anyOf(&Item::key, {}), {"k1", "k2", "k3", "k4", "k5"}},
        {"between includes both bounds", q::between(&Item::position, int64_t{2}, int64_t{3}), {"k1", "k3"}},
        {"greater than excludes the bound", q::gt(&Item::position, int64_t{2}), {"k1", "k5"}},
        {"less than excludes the bound", q::lt(&Item::position, int64_t{2}), {"k2"}},
        {"and group", q::eq(&Item::flag, int64_t{0}) && q::gt(&Item::position, int64_t{1}), {"k5"}},
        {"or group", q::eq(&Item::key, "k1") || q::isNull(&Item::flag), {"k1", "k3"}},
    };
    // Every case runs over the same five rows and does not stop the others on failure; the case's
    // own text says which one went wrong.
    for (const auto& c : cases) EXPECT_EQ(keys(store->query<Item>().where(c.cond)), c.expect) << c.what;
}

TEST_F(StoreTest, UnknownPropertyIsAnErrorNotACrash) {
    putAll({item("a")});
    test::LogCapture log;
    // A member of another kind still compiles in a query on Item, so the column name can be
    // checked only when the query runs. findAll then answers with an empty list and leaves the
    // name in the log.
    EXPECT_TRUE(store->query<Item>().where(q::eq(&Other::nope, int64_t{1})).findAll().empty());
    EXPECT_TRUE(log.contains("nope"));
}

TEST_F(StoreTest, DoubleEqualityHasATolerance) {
    Item a = item("a");
    // This is 0.000001 away from the 12.3 searched for and must match, while 12.31 is 0.01 away
    // and must not.
    a.price = 12.300001;
    Item b = item("b");
    b.price = 12.31;
    putAll({a, b});
    EXPECT_EQ(keys(store->query<Item>().where(q::eq(&Item::price, 12.3))), std::vector<std::string>{"a"});
    EXPECT_EQ(keys(store->query<Item>().where(q::eq(&Item::price, 12.0))), std::vector<std::string>{});
}

TEST_F(StoreTest, SortDistinctFirstCount) {
    // The data has a tie, as a and d share position 2, a null position in b, and a repeated name
    // in a and c; the expectations below turn on these three.
    putAll({item("a", "x", 1, 2), item("b", "y", 1, std::nullopt), item("c", "x", 0, 1), item("d", "z", 0, 2)});
    // Null sorts before every number: b has none, c has 1, then a and d with 2 in the order they
    // were put.
    EXPECT_EQ(keys(store->query<Item>().sortBy(&Item::position)), (std::vector<std::string>{"b", "c", "a", "d"}));
    // The second argument stands in for null while sorting, so b counts as 999 and moves to the
    // end.
    EXPECT_EQ(keys(store->query<Item>().sortBy(&Item::position, int64_t{999})), (std::vector<std::string>{"c", "a", "d", "b"}));
    // Here b counts as 0 and comes last. The tied a and d keep their order even though the sort is
    // descending.
    EXPECT_EQ(keys(store->query<Item>().sortByDesc(&Item::position, int64_t{0})), (std::vector<std::string>{"a", "d", "c", "b"}));
    // Distinct-by keeps the first row of each name in sorted order. The sort gives c, a, d, b with
    // the names x, x, z, y, so a is dropped.
    EXPECT_EQ(keys(store->query<Item>().sortBy(&Item::position, int64_t{999}).distinctBy(&Item::name)),
              (std::vector<std::string>{"c", "d", "b"}));
    EXPECT_EQ(keys(store->query<Item>().distinctBy(&Item::flag).limit(1)), std::vector<std::string>{"a"});
    EXPECT_EQ(store->query<Item>().where(q::eq(&Item::flag, int64_t{1})).sortByDesc(&Item::key).findFirst()->key, "b");
    EXPECT_FALSE(store->query<Item>().where(q::eq(&Item::key, "none")).findFirst().has_value());
    EXPECT_EQ(store->query<Item>().where(q::eq(&Item::name, "x")).count(), 2);
    // Count respects distinct-by: four rows, but only the names x, y and z.
    EXPECT_EQ(store->query<Item>().distinctBy(&Item::name).count(), 3);
    auto names = store->query<Item>().sortBy(&Item::key).property(&Item::name);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[3], "z");
}

// A read of a few columns (what a merge compares) answers those columns in the order asked, under the same
// conditions, sorts, limits and distinct-by as a read of whole records.
TEST_F(StoreTest, ColumnsReadAloneFollowTheQuery) {
    putAll({item("a", "x", 1, 2), item("b", "y", 1, std::nullopt), item("c", "x", 0, 1), item("d", "z", 0, 2)});
    const auto& t = Item::schema();
    // Takes the query's description instead of running it, so that findColumns can apply the same
    // condition and sort to a choice of columns.
    QuerySpec byKey = store->query<Item>().where(q::eq(&Item::flag, int64_t{1})).sortByDesc(&Item::key).spec();
    auto rows = store->findColumns(t, byKey, {"position", "key", "rank"});
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 2u);
    // Values stand in the order asked for, position, key, rank, and not in schema order. The row
    // for b comes first because of the descending key, and its null position is an empty Value.
    EXPECT_EQ((*rows)[0], (Row{Value{}, Value{std::string("b")}, Value{int64_t{0}}}));
    EXPECT_EQ((*rows)[1], (Row{Value{int64_t{2}}, Value{std::string("a")}, Value{int64_t{0}}}));
    QuerySpec first = store->query<Item>().where(q::eq(&Item::name, "x")).limit(1).spec();
    auto one = store->findColumns(t, first, {"key"});
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(*one, (std::vector<Row>{Row{Value{std::string("a")}}}));
    QuerySpec distinct = store->query<Item>().sortBy(&Item::position, int64_t{999}).distinctBy(&Item::name).spec();
    auto names = store->findColumns(t, distinct, {"name"});
    ASSERT_TRUE(names.ok());
    // Four rows share three names. This works because name, the column that distinct-by compares,
    // is among the columns read.
    EXPECT_EQ(names->size(), 3u);
    // Property accepts the same combination that findColumns refuses below: key is asked for while
    // the rows are made distinct by name.
    EXPECT_EQ(store->query<Item>().sortBy(&Item::position, int64_t{999}).distinctBy(&Item::name).property(&Item::key),
              (std::vector<std::string>{"c", "d", "b"}));
    EXPECT_EQ(store->findColumns(t, distinct, {"key"}).error().code, Error::Code::Invalid);  // its column is not read
    EXPECT_EQ(store->findColumns(t, first, {"nothing"}).error().code, Error::Code::Invalid);
    // An empty list asks for every column of the schema rather than for none.
    auto all = store->findColumns(t, first, {});
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->front().size(), t.columns.size());
}

TEST_F(StoreTest, DeleteWhereClearAndGet) {
    putAll({item("a", "x"), item("b", "y"), item("c", "x")});
    auto n = store->removeWhere<Item>(q::eq(&Item::name, "x"));
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(*n, 2);
    // Needs no condition: a and c were both named x and are gone, so b is the only row left.
    auto b = store->query<Item>().findFirst();
    ASSERT_TRUE(b.has_value());
    EXPECT_TRUE(store->remove<Item>(*b->id).ok());
    EXPECT_FALSE(store->get<Item>(*b->id).has_value());
    putAll({item("d")});
    EXPECT_TRUE(store->clearAll().ok());
    EXPECT_EQ(store->query<Item>().count(), 0);
}

// A write inside a write, or a read inside a read, is turned down with an error, while single puts
// inside a write take part in it.
TEST_F(StoreTest, NestedTransactionIsRefused) {
    Status inner;
    Status outer = store->write([&]() -> Status {
        // The refusal comes back as the inner status only. The outer write does not pass it on, so
        // it still commits and its item is counted at the end.
        inner = store->write([] { return Status{}; });
        Item a = item("a");
        return store->put(a);  // a plain put joins the open write
    });
    EXPECT_TRUE(outer.ok());
    ASSERT_FALSE(inner.ok());
    EXPECT_EQ(inner.error().code, Error::Code::Refused);
    Status nestedRead;
    // The outer read succeeds although the inner one was refused, because its callback returns
    // nothing that could report the failure.
    EXPECT_TRUE(store->read([&] { nestedRead = store->read([] {}); }).ok());
    EXPECT_FALSE(nestedRead.ok());
    EXPECT_EQ(store->query<Item>().count(), 1);
}

// The status the callback returns decides the outcome: the put itself succeeded, yet the failure
// returned after it takes the item out again.
TEST_F(StoreTest, FailedWriteRollsBackWhole) {
    Status st = store->write([&]() -> Status {
        Item a = item("a");
        if (Status s = store->put(a); !s) return s;
        return fail("the operation gave up");
    });
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(store->query<Item>().count(), 0);
}

TEST_F(StoreTest, WatchFiresAfterCommitOnlyForTouchedCollections) {
    int fired = 0;
    std::vector<Item> seen;
    // The watch lasts as long as this handle is kept, so it is held in a variable and released by
    // hand near the end.
    auto handle = store->watch<Item>(store->query<Item>().where(q::eq(&Item::flag, int64_t{1})), [&](std::vector<Item> items) {
        ++fired;
        seen = std::move(items);
    });
    // Inside the transaction nothing fires, and a rollback never fires.
    store->write([&]() -> Status {
        Item a = item("a", "x", 1);
        store->put(a);
        // Gives a notification that was sent too early the time to arrive; without the wait, a
        // count of 0 would prove little.
        test::spin(20);
        EXPECT_EQ(fired, 0);
        return fail("rolled back");
    });
    test::spin(30);
    EXPECT_EQ(fired, 0);

    Item b = item("b", "x", 1);
    ASSERT_TRUE(store->put(b).ok());
    EXPECT_EQ(fired, 0);  // queued, not re-entrant
    // Delivery comes some time after the put has returned, so the test waits for it. Exactly one
    // call is expected, holding b and not the rolled-back a.
    ASSERT_TRUE(test::waitUntil([&] { return fired == 1; }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].key, "b");

    handle.reset();
    Item c = item("c", "x", 1);
    ASSERT_TRUE(store->put(c).ok());
    // The new item meets the watched condition, so the count can stay at 1 only because the handle
    // was released.
    test::spin(30);
    EXPECT_EQ(fired, 1);
}

TEST_F(StoreTest, OlderRowsReadStoredDefaults) {
    // A file written before "rank", "price" and "position" existed.
    QTemporaryDir old;
    {
        // Built with plain SQLite so that the table lacks the newer columns, which registering the
        // current schema would have created.
        sqlite3* db = nullptr;
        // The name has to be the one Store::open uses when it is given only a directory; otherwise
        // the store would start a new, empty file.
        ASSERT_EQ(sqlite3_open(QDir(old.path()).filePath("vorn.db").toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE \"Item\" (\"id\" INTEGER PRIMARY KEY, \"key\" TEXT, \"name\" TEXT);"
                               "INSERT INTO \"Item\" VALUES (5, 'old', NULL);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    auto s = Store::open(old.path());
    ASSERT_TRUE(s.ok());
    // Registering brings the old table up to the current schema, after which row 5 can be read
    // with columns it was never written with.
    ASSERT_TRUE((*s)->registerCollection<Item>().ok());
    // One row read alone and the same row read by a query, which sets the members column by column.
    auto one = (*s)->get<Item>(5);
    ASSERT_TRUE(one.has_value());
    const auto all = (*s)->query<Item>().findAll();
    ASSERT_EQ(all.size(), 1u);
    // Both ways of reading fill in missing values, so both must give the same defaults.
    for (const Item& r : {*one, all[0]}) {
        EXPECT_EQ(r.key, "old");
        EXPECT_FALSE(r.name.has_value());  // nullable: null
        // The stored default of the schema applies, not the 0 that a newly made Item has.
        EXPECT_EQ(r.rank, 7);              // not null with a class default
        EXPECT_TRUE(std::isnan(r.price));  // not-null double: NaN
        EXPECT_FALSE(r.position.has_value());
        EXPECT_FALSE(r.flag.has_value());
    }
}

// A record's write binds each column straight from its member; a row of values binds the same columns from
// its values. Both must store the same row, type for type, search column included.
TEST(StoreWrites, ARecordStoresTheRowItsValuesWould) {
    Every full;
    full.i = -42;
    // This is 2 to the power of 53, plus 1. Passed through a double it would turn into
    // 9007199254740992, so a detour of that kind would show.
    full.oi = 9007199254740993;  // beyond a double's exact integers
    full.d = 12.0;
    full.od = -0.25;
    full.b = true;
    full.ob = false;
    full.s = "Crème brûlée";
    // Empty but set: it must be stored as an empty text and not as null. The empty list in ol
    // makes the same point for lists.
    full.os = "";
    full.t = rec::DateTime{1762000000123456, false};
    full.ot = rec::DateTime{-5, false};
    full.l = {"a", "b,c", "\"q\""};
    full.ol = rec::TextList{};
    const std::vector<std::pair<const char*, Every>> cases{{"every member set", full}, {"optionals empty, plain defaults", Every{}}};
    // Reads the row with plain SQLite so that the store's own reading cannot hide a difference
    // between the two writes. If there is no row the list is empty, and the size check below
    // fails.
    auto storedRow = [](Store& st) {
        sqlite3_stmt* q = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(st.handle(), "SELECT * FROM \"Every\"", -1, &q, nullptr), SQLITE_OK);
        std::vector<std::string> out;
        if (sqlite3_step(q) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(q); ++c) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
                out.push_back(std::string(sqlite3_column_name(q, c)) + " " + std::to_string(sqlite3_column_type(q, c)) + " " +
                              (text ? text : "NULL"));
            }
        sqlite3_finalize(q);
        return out;
    };
    for (const auto& [what, record] : cases) {
        // Each path writes to its own new file in every case, so both start from the same empty
        // table and should assign the same id.
        QTemporaryDir a, b;
        auto byMembers = Store::open(a.path());
        auto byValues = Store::open(b.path());
        ASSERT_TRUE(byMembers.ok() && byValues.ok());
        ASSERT_TRUE((*byMembers)->registerCollection<Every>().ok());
        ASSERT_TRUE((*byValues)->registerCollection<Every>().ok());
        // Put writes the id back, so it needs a copy it may change; the case's record is const.
        Every r = record;
        ASSERT_TRUE((*byMembers)->put(r).ok()) << what;
        // Made from the untouched record and not from r, which has its id by now, so this path
        // also has to assign one.
        Row row = toRow(record);
        ASSERT_TRUE((*byValues)->putRow(Every::schema(), row).ok()) << what;
        // PutRow reports the new id in the row itself, at the schema's id column.
        EXPECT_EQ(r.id, std::get<int64_t>(row[Every::schema().idIndex])) << what;
        const auto members = storedRow(**byMembers);
        EXPECT_EQ(members.size(), Every::schema().columns.size() + 1) << what << ": the search column is stored too";
        EXPECT_EQ(members, storedRow(**byValues)) << what;
        // And it reads back as it was written.
        auto back = (*byMembers)->query<Every>().findAll();
        ASSERT_EQ(back.size(), 1u);
        // Compared as rows, which covers every column at once, and against r because that copy
        // carries the assigned id.
        EXPECT_EQ(toRow(back[0]), toRow(r)) << what;
    }
}

TEST_F(StoreTest, FilesAreOwnerOnlyAndBackupPassesIntegrityCheck) {
    putAll({item("a", "x"), item("b", "y")});
    struct stat st {};
    ASSERT_EQ(::stat(store->path().toUtf8().constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type, so 0600 means read and write for
    // the owner and nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    const QString copy = QDir(dir.path()).filePath("backup.db");
    // What a backup cut short by a crash leaves behind is cleared by the next one.
    for (const char* leftover : {".part", ".part-journal", ".part-wal", ".part-shm"}) {
        QFile f(copy + leftover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    ASSERT_TRUE(store->backupTo(copy).ok());
    // The pattern catches the partial file and its three side files, whether left from before or
    // made by this backup.
    const QStringList left = QDir(dir.path()).entryList({"backup.db.part*"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    ASSERT_EQ(::stat(copy.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    QProcess p;
    // Runs the sqlite3 command line program, which must be installed and on the path. A separate
    // program opens the copy, so the check does not depend on the store.
    p.start("sqlite3", {copy, "PRAGMA integrity_check; SELECT count(*) FROM Item;"});
    ASSERT_TRUE(p.waitForFinished(10000));
    // The integrity check prints "ok" when it finds nothing wrong, and the second statement counts
    // the two items put at the start.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "ok\n2");
}

TEST_F(StoreTest, LockedFileGivesBusyNotACrash) {
    // A second store under another file name in the same directory, so the lock does not touch the
    // fixture's own store.
    auto s = Store::open(dir.path(), "locked.db", Store::Options{true, 50});
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE((*s)->registerCollection<Item>().ok());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((*s)->path().toUtf8().constData(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection keeps every other connection from writing
    // until it ends.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Item a = item("a");
    Status st = (*s)->put(a);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, Error::Code::Busy);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is gone the same store object takes the same record, so a Busy answer does not
    // leave it unusable.
    EXPECT_TRUE((*s)->put(a).ok());
}

TEST_F(StoreTest, FullDiskGivesFullAndKeepsWhatWasThere) {
    putAll({item("kept")});
    // SQLite applies this limit per connection, so it has to be set through the store's own
    // handle. At the usual page size of 4096 bytes, 8 pages are 32 KB, while the names below alone
    // come to 2000 times 200, or 400,000 bytes.
    ASSERT_EQ(sqlite3_exec(store->handle(), "PRAGMA max_page_count = 8", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<Item> big;
    for (int i = 0; i < 2000; ++i) big.push_back(item("k" + std::to_string(i), std::string(200, 'x')));
    Status st = store->putAll(big);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, Error::Code::Full);
    // The records that fitted before the limit was reached are rolled back with the rest, and the
    // item stored earlier is still readable.
    EXPECT_EQ(keys(store->query<Item>()), std::vector<std::string>{"kept"});
}

}  // namespace
