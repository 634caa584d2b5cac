/*
 * Pins down how a cart line, OrderModel, behaves by itself and against the fixture's database: its
 * amount, its JSON form in both directions, its copies, its completion mark and its category
 * lookup. Lines come from the fixture's line(), which fills in the prices and the discount, so a
 * test sets just the fields it is about. Decoding returns a result that must be checked before
 * use, and a refused line carries the Decode error code. The last test needs no database and
 * decodes two reply types from literal JSON.
 */
#include "DataFixture.h"

#include "data/OpeningHours.h"
#include "data/RefreshTicket.h"
#include "deals/ComboObject.h"
#include "data/DataSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class CartLine : public DataTest {};

// Modifiers, note price and discount are set to values that would show if get() used them: 3 times
// 2.5 stays 7.5, though there are two modifiers at 0.5, a note price of 1 and a discount of 50.
TEST_F(CartLine, AmountIsUnitPriceTimesCountOnly) {
    OrderModel l = line(1, 3, 2.5, {modifier(11, "Oat milk", 0.5, 2)});
    l.notePrice = 1;
    l.rateOfDiscount = 50;
    EXPECT_DOUBLE_EQ(l.get(), 7.5);
}

TEST_F(CartLine, JsonRoundTripKeepsWhatTheFormCarries) {
    OrderModel l = line(1, 2, 4.5, {modifier(11, "Oat milk", 0.5)});
    l.id = "7176200000000012";
    l.paidCount = 2;
    l.comboCombinedPrice = 12.0;
    l.kitchenNote = "no foam";
    l.batch = "1762000000000000";
    l.printKot = 1;
    const Json j = l.toJson();
    // A line without tag or combo still writes these keys, as empty strings, and the decoder must
    // turn the empty tag back into no tag.
    EXPECT_EQ(j["tag"], "");
    EXPECT_EQ(j["price_tag_name"], "");
    EXPECT_EQ(j["combo_name"], "");
    // Compared as text because 12 and 12.0 are equal as JSON numbers; the dump shows that the
    // price stays a floating-point number.
    EXPECT_EQ(j["combo_combined_price"].dump(), "12.0");
    EXPECT_FALSE(j.contains("batch"));

    auto back = OrderModel::fromJson(j);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->id, l.id);
    EXPECT_EQ(back->paidCount, 2);
    EXPECT_EQ(back->comboCombinedPrice, 12.0);
    EXPECT_FALSE(back->tag.has_value());
    EXPECT_EQ(back->menu.name, "Flat white");
    EXPECT_EQ(back->kitchenNote, "no foam");
    ASSERT_EQ(back->modifiers.size(), 1u);
    EXPECT_EQ(back->modifiers[0].name, "Oat milk");
    // Written out but not read back: the trip through JSON resets them.
    EXPECT_EQ(back->batch, "");
    EXPECT_EQ(back->printKot, 0);
    // Holds although printKot went from 1 to 0 and batch was emptied, so neither field may make a
    // difference to the encoded line.
    EXPECT_EQ(back->toJson(), j);

    OrderModel plain = line(2, 1, 3);
    auto plainBack = OrderModel::fromJson(plain.toJson());
    ASSERT_TRUE(plainBack.ok());
    EXPECT_FALSE(plainBack->comboCombinedPrice.has_value());
}

// The names are not fields of the line: toJson finds them in the database it is given, the combo
// by its text id "9" against the stored number 9.
TEST_F(CartLine, TagAndComboNameInJson) {
    PriceTagObject tag;
    tag.id = 5;
    tag.tagName = "Happy hour";
    ASSERT_TRUE(db().putLocal(tag).ok());
    ComboObject combo;
    combo.comboId = 9;
    combo.comboName = "Breakfast deal";
    ASSERT_TRUE(db().putLocal(combo).ok());
    OrderModel l = line(1, 1, 4);
    l.tag = tag;
    l.comboId = "9";
    l.comboBatch = "b1";
    Json j = l.toJson(&db());
    EXPECT_EQ(j["price_tag_name"], "Happy hour");
    EXPECT_EQ(j["combo_name"], "Breakfast deal");
    EXPECT_EQ(j["combo_batch_id"], "b1");
    auto back = OrderModel::fromJson(j);
    ASSERT_TRUE(back.ok()) << back.error().message;
    ASSERT_TRUE(back->tag.has_value());
    EXPECT_EQ(back->tag->id, 5);
    EXPECT_EQ(back->comboBatch, "b1");
    // The text "null" counts as no combo and gives an empty name, not an error.
    l.comboId = "null";
    EXPECT_EQ(l.toJson(&db())["combo_name"], "");
}

// Separates fields whose absence fails the decoding from those that fall back to a default. The
// good line needs its one modifier, as two of the cases spoil modifiers[0].
TEST_F(CartLine, DecodingRefusesWhatTheLineCannotDoWithout) {
    const Json good = line(1, 1, 4, {modifier(11, "Oat milk", 0.5)}).toJson();
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
    };
    const Case cases[] = {
        {"no unit price", [](Json& j) { j.erase("tempRate"); }},
        {"unit price as text", [](Json& j) { j["tempRate"] = "4"; }},
        {"no note price", [](Json& j) { j["notePrice"] = nullptr; }},
        {"no discount", [](Json& j) { j.erase("rateOfDiscount"); }},
        {"no product", [](Json& j) { j.erase("menu"); }},
        {"no modifiers", [](Json& j) { j.erase("modifiers"); }},
        {"modifier without name", [](Json& j) { j["modifiers"][0].erase("name"); }},
        {"modifier quantity as fraction", [](Json& j) { j["modifiers"][0]["quantity"] = 1.5; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that a refusal can only come from the one field spoiled
        // in it.
        Json j = good;
        c.spoil(j);
        auto r = OrderModel::fromJson(j);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error().code, Error::Code::Decode) << c.what;
    }
    Json sparse = good;
    for (const char* k : {"id", "count", "voidItem", "size", "tag", "combo_combined_price"}) sparse.erase(k);
    auto r = OrderModel::fromJson(sparse);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_FALSE(r->id.has_value());
    // A missing count decodes to 0 and not to 1, so such a line amounts to nothing until a count
    // is set.
    EXPECT_DOUBLE_EQ(r->count, 0);
}

// The copying methods drop the reward flag and the reward product ids but keep the other selection
// data, and the source line stays as it was.
TEST_F(CartLine, CopiesReplaceIdAndCountAndAreNeverRewards) {
    OrderModel l = line(1, 2, 4);
    l.id = "a1";
    l.isCustomerReward = true;
    l.rewardProductIds = {"3"};
    l.selectedProductsCategory = Json{{"k", 1}};
    OrderModel c = l.withCount(5);
    EXPECT_EQ(c.id, "a1");
    EXPECT_DOUBLE_EQ(c.count, 5);
    EXPECT_FALSE(c.isCustomerReward);
    EXPECT_TRUE(c.rewardProductIds.empty());
    EXPECT_EQ(c.selectedProductsCategory, l.selectedProductsCategory);
    // An explicit nullopt clears the id, whereas copyWith() without arguments keeps it.
    EXPECT_FALSE(l.withId(std::nullopt).id.has_value());
    EXPECT_EQ(l.copyWith().id, "a1");
}

// The mark lives in the preferences under a key made from the line's id, not in the line itself.
// That is why the same object changes its answer once its id is set or markOrderAsCompleted() has
// written the setting.
TEST_F(CartLine, CompletionMarkIsThisTerminalsSetting) {
    OrderModel l = line(1, 1, 4);
    ASSERT_TRUE(pref->set(key::orderLineDone(""), true).ok());
    EXPECT_TRUE(l.isCompleted(*pref));  // a line without id reads "ORDER_ID"
    l.id = "x9";
    EXPECT_FALSE(l.isCompleted(*pref));
    ASSERT_TRUE(data->updates().markOrderAsCompleted(true, "x9").ok());
    EXPECT_TRUE(l.isCompleted(*pref));
    ASSERT_TRUE(data->updates().markOrderAsCompleted(!l.isCompleted(*pref), "x9").ok());
    EXPECT_FALSE(l.isCompleted(*pref));
}

// getCategory() wraps an optional in a result: a product without a category id is an error, which
// callers must tell apart from a lookup that ran.
TEST_F(CartLine, CategoryLookupsNeedTheProductsIds) {
    CategoryObject cat;
    cat.catId = 1;
    cat.catName = "Coffee";
    ASSERT_TRUE(db().putLocal(cat).ok());
    OrderModel l = line(1, 1, 4);
    auto c = l.getCategory(db());
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c->has_value());
    EXPECT_EQ((*c)->catName, "Coffee");
    EXPECT_FALSE(l.getSubCategoryById(db()).has_value());
    l.menu.categoryId.reset();
    EXPECT_FALSE(l.getCategory(db()).ok());
}

TEST(ReplyTypes, RefreshTicketAndOpeningHours) {
    Json orders = Json::array();
    OrderObject o;
    o.orderId = "o1";
    o.ticketId = "t1";
    o.transId = "1";
    orders.push_back(o.toJson());
    auto refresh = RefreshTicket::fromJson(Json{{"status", true}, {"orders", orders}});
    ASSERT_TRUE(refresh.ok());
    ASSERT_EQ(refresh->orders.size(), 1u);
    EXPECT_EQ(refresh->orders[0].orderId, "o1");
    EXPECT_FALSE(RefreshTicket::fromJson(Json{{"status", true}}).ok());

    // The keys are matched literally, including the space in "user Id". The nested order value and
    // the null group_id must survive as well, since the re-encoded object is compared with the
    // whole input.
    const Json hours = Json::parse(R"({"Opening":[{"Id":1,"user Id":4,"day":3,"type":"POS","open_time":"09:00:00",
        "closing_time":"22:00:00","is_closed":0,"order":{"x":[1]},"group_id":null}],"status":true})");
    auto h = OpeningHours::fromJson(hours);
    ASSERT_TRUE(h.ok()) << h.error().message;
    ASSERT_EQ(h->opening.size(), 1u);
    EXPECT_EQ(h->opening[0].closingTime, "22:00:00");
    EXPECT_FALSE(h->opening[0].groupId.has_value());
    EXPECT_EQ(h->toJson(), hours);
    EXPECT_FALSE(OpeningHours::fromJson(Json{{"status", true}}).ok());
}

}  // namespace
