// The keyboard product search driven by key events, and the product and customer pickers' live search.
#include <QString>

#include "data/DataFixture.h"
#include "order/CustomerPickerState.h"
#include "order/SearchProductState.h"
#include "order/ProductSearchState.h"
#include "venue/CustomerObject.h"

namespace vorn::test {
namespace {

// Seeds six products with names picked to collide and drives the two product searches and the
// customer picker over them, with no widgets involved. "a-b wrap" and "a-c roll" share "a-" and
// part at the third character, which makes narrowing from two matches to one testable, while the
// names with percent, underscore, quote and backslash probe literal matching. Tests send keys
// through press and read the returned Outcome, whose close flag and optional product say how the
// search ended.
class ProductSearch : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        addProduct(20, "a-b wrap", 7.5);
        addProduct(21, "a-c roll", 6.0);
        addProduct(22, "100%_'\\ pure", 2.0);
        addProduct(23, "100 pure", 2.0);
        addProduct(24, "x_y", 2.0);
        addProduct(25, "50% off", 2.0);
    }
    // One key-down as the keyboard sends it: letters and signs carry their text, Backspace and Enter none.
    static ProductSearchState::Outcome press(ProductSearchState& s, char c) {
        if (c == '\b') return s.key(Qt::Key_Backspace, QString());
        if (c == '\n') return s.key(Qt::Key_Return, QString());
        // Qt's letter key codes run in alphabetical order, so 'b' becomes Key_A + 1, which is
        // Key_B. The arithmetic holds only for lower-case letters; another sign needs its own
        // case, as '-' has.
        return s.key(c == '-' ? Qt::Key_Minus : Qt::Key_A + (c - 'a'), QString(QChar(c)));
    }
};

TEST_F(ProductSearch, KeysNarrowTheSearchAndASingleMatchCloses) {
    ProductSearchState s(data->menu(), "");
    EXPECT_FALSE(s.start().close) << "an empty starting text opens the dialog";
    EXPECT_TRUE(s.results().empty()) << "and lists nothing";
    EXPECT_FALSE(press(s, 'a').close);
    // More than two rows must match here, or the drop to exactly two after '-' would prove no
    // narrowing.
    EXPECT_GT(s.results().size(), 2u);
    EXPECT_FALSE(press(s, '-').close);
    EXPECT_EQ(s.results().size(), 2u);
    const auto done = press(s, 'b');
    // ASSERT rather than EXPECT, since reading the id of an empty product below would be
    // undefined.
    ASSERT_TRUE(done.close);
    ASSERT_TRUE(done.product);
    EXPECT_EQ(done.product->id, 20);
    EXPECT_EQ(s.text(), "a-b");
}

TEST_F(ProductSearch, EnterBackspaceAndKeysThatTypeNothing) {
    struct Case {
        const char* what;
        std::string start;
        std::string keys;
        bool closes;
        std::optional<int64_t> product;
    };
    // "a-" matches 20 and 21, and Enter takes 20. "zz" needs two Backspaces: the first leaves "z",
    // the second leaves nothing and closes.
    const std::vector<Case> cases = {
        {"Enter takes the first of several", "a-", "\n", true, 20},
        {"Enter with no match gives nothing", "zzz", "\n", true, std::nullopt},
        {"Backspace down to empty closes with nothing", "zz", "\b\b", true, std::nullopt},
        {"Backspace on an empty text closes", "", "\b", true, std::nullopt},
        {"a starting text of one match closes at once", "a-b", "", true, 20},
        {"a starting id finds that product", "21", "", true, 21},
    };
    for (const Case& c : cases) {
        ProductSearchState s(data->menu(), c.start);
        ProductSearchState::Outcome o = s.start();
        for (char k : c.keys) {
            // A closed search takes no more keys, and a later Outcome would overwrite the one that
            // closed it.
            if (o.close) break;
            o = press(s, k);
        }
        EXPECT_EQ(o.close, c.closes) << c.what;
        // Comparing optional ids lets one check cover a missing product, an unexpected one and a
        // wrong one.
        EXPECT_EQ(o.product ? std::optional<int64_t>(o.product->id) : std::nullopt, c.product) << c.what;
    }
    ProductSearchState s(data->menu(), "a");
    s.start();
    const size_t before = s.results().size();
    EXPECT_FALSE(s.key(Qt::Key_Shift, QString()).close);
    // Tab does carry text, so this shows that having text is not enough for a key to be added to
    // the search.
    EXPECT_FALSE(s.key(Qt::Key_Tab, QStringLiteral("\t")).close);
    EXPECT_EQ(s.text(), "a");
    EXPECT_EQ(s.results().size(), before);
}

TEST_F(ProductSearch, PatternCharactersMatchOnlyThemselves) {
    // The literal is four characters: percent, underscore, quote and backslash. Only product 22
    // has them in a row, so the start closes on it at once.
    ProductSearchState s(data->menu(), "%_'\\");
    const auto o = s.start();
    ASSERT_TRUE(o.close);
    ASSERT_TRUE(o.product);
    EXPECT_EQ(o.product->id, 22);
    SearchProductState picker(data->menu());
    picker.check("%_'\\");
    ASSERT_EQ(picker.products().size(), 1u);
    EXPECT_EQ(picker.products().front().id, 22);
}

TEST_F(ProductSearch, ShowsTwentyRowsAtMost) {
    // Thirty matches, ids 100 to 129, overrun the limit of twenty. The search text is lower case,
    // so the match must also ignore case.
    for (int i = 0; i < 30; ++i) addProduct(100 + i, "Tea " + std::to_string(i), 3.0);
    ProductSearchState s(data->menu(), "tea");
    EXPECT_FALSE(s.start().close);
    EXPECT_EQ(s.results().size(), 20u);
    EXPECT_EQ(press(s, '\n').product->id, 100);

    SearchProductState picker(data->menu());
    picker.loadData();
    EXPECT_EQ(picker.products().size(), 20u) << "the first page, not every product";
    // Among the numbers 0 to 29 only "Tea 29" contains this text; "tea 2" would also bring in 20
    // to 29.
    picker.check("tea 29");
    EXPECT_EQ(picker.products().size(), 1u) << "a single match stays listed";
    picker.check("");
    EXPECT_EQ(picker.products().size(), 20u);
}

TEST_F(ProductSearch, CustomerPickerSelectsNarrowsAndDrops) {
    auto customer = [&](int64_t id, const std::string& name, const std::string& tel) {
        CustomerObject c;
        c.id = id;
        c.customerId = "C-" + std::to_string(id);
        c.name = name;
        c.tel = tel;
        EXPECT_TRUE(db().putLocal(c).ok());
        return c;
    };
    // "Ana Silva" and "Ana" both contain the name tapped below, which is why two of the four rows
    // remain.
    customer(1, "Ana Silva", "0211");
    const CustomerObject ana = customer(2, "Ana", "0212");
    customer(3, "Bo", "0213");
    customer(4, "Z", "0214");
    CustomerPickerState s(data->customers());
    s.loadData();
    EXPECT_EQ(s.customers().size(), 4u);
    EXPECT_TRUE(s.showsAdd());
    s.tap(ana);
    EXPECT_EQ(s.text(), "Ana");
    EXPECT_EQ(s.customers().size(), 2u) << "the list narrows to the name's matches";
    EXPECT_TRUE(s.isSelected(ana));
    EXPECT_FALSE(s.showsAdd());
    // All four phone numbers start with 021, and the text no longer equals the selected name, yet
    // the selection must hold.
    s.check("021");
    EXPECT_TRUE(s.selected()) << "typing on keeps the selection";
    s.check("");
    EXPECT_FALSE(s.selected()) << "clearing drops it";
    EXPECT_TRUE(s.showsAdd());
    EXPECT_EQ(CustomerPickerState::letter(ana), std::optional<QString>(QStringLiteral("A")));
    CustomerObject z;
    z.name = "Z";
    EXPECT_FALSE(CustomerPickerState::letter(z)) << "a one-letter name has no circle";
}

}  // namespace
}  // namespace vorn::test
