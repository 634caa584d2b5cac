// Price tags on the cart and on one line, and the automatic promotions matched after cart changes.
#include "OrderFixture.h"
#include "access/AccessSettings.h"
#include "order/OrderSettings.h"
#include "catalogue/SizesObject.h"
#include "deals/PromotionRulesObject.h"
#include "deals/PromotionsObject.h"
#include "order/PriceTagRules.h"
#include "sales/OrderObject.h"

namespace vorn::test {
namespace {

// --- the rules beneath ---

OrderModel cartLine(int64_t product, double price, std::optional<std::string> size = std::nullopt,
                    std::optional<std::string> combo = std::nullopt, bool asked = false) {
    OrderModel l;
    l.menu.id = product;
    // The sale price stays 4.5 whatever the line costs. A case whose own price differs, such as
    // the sized one at 5.5, therefore shows whether a reset returns the line's price or the
    // product's.
    l.menu.salePrice = 4.5;
    l.menu.askprice = asked ? 1 : 0;
    l.count = 1;
    l.tempRate = price;
    l.size = std::move(size);
    l.comboId = std::move(combo);
    return l;
}

// Each row belongs to tag 5, and its row id is left unset: the rule tests pass rows directly,
// while a caller that stores them has to number them first.
ProductPriceTagObject tagPrice(int64_t product, double price) {
    ProductPriceTagObject r;
    r.productId = product;
    r.pricetagsId = 5;
    r.price = price;
    return r;
}

// One line's way through both steps: priceUnderTag and tagged hold after applyTagToCart,
// priceAfterReset after clearTags. Whether a line is tagged and whether its price changed are
// separate results.
struct TagCase {
    const char* name;
    OrderModel line;
    double priceUnderTag;
    bool tagged;
    double priceAfterReset;
};

class TagRules : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagRules, ALineTakesTheTagsPriceOnlyWhenPlainAndResetGivesItsOwnPriceBack) {
    const TagCase& c = GetParam();
    PriceTagObject tag;
    tag.id = 5;
    tag.tagName = "Takeaway";
    std::vector<OrderModel> cart = {c.line};
    // Product 1 has a tag price of 4.0, product 2 has a row with price 0, and product 3 has no
    // row. The zero row still marks the line but leaves it at 3.0, while a missing row leaves the
    // line at 3.5 and unmarked.
    applyTagToCart(cart, tag, {tagPrice(1, 4.0), tagPrice(2, 0)});
    EXPECT_DOUBLE_EQ(cart[0].tempRate, c.priceUnderTag);
    EXPECT_EQ(cart[0].tag.has_value(), c.tagged);
    clearTags(cart);
    EXPECT_DOUBLE_EQ(cart[0].tempRate, c.priceAfterReset);
    EXPECT_FALSE(cart[0].tag);
}

// Sized and combo lines are marked yet keep their price, and an asked price is not even marked.
// The line priced by hand goes 6.0, 4.0, 6.0, so the price from before the tag has to be
// remembered: falling back to the sale price would give 4.5.
INSTANTIATE_TEST_SUITE_P(Cases, TagRules,
                         ::testing::Values(TagCase{"plain", cartLine(1, 4.5), 4.0, true, 4.5},
                                           TagCase{"sized", cartLine(1, 5.5, "Large"), 5.5, true, 5.5},
                                           TagCase{"combo", cartLine(1, 2.25, std::nullopt, "9"), 2.25, true, 2.25},
                                           TagCase{"asked", cartLine(1, 7, std::nullopt, std::nullopt, true), 7, false, 7},
                                           TagCase{"zeroTagPrice", cartLine(2, 3.0), 3.0, true, 3.0},
                                           TagCase{"noTagPrice", cartLine(3, 3.5), 3.5, false, 3.5},
                                           TagCase{"pricedByHandBeforeTheTag", cartLine(1, 6.0), 4.0, true, 6.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the session ---

class OrderTags : public OrderTest {
protected:
    // Tag 5 prices product 1 at 4.0 and product 2 at 0. Product 3 gets a size at 5.5 but no price
    // row, which is why its line stays unmarked in the session tests although the sized line in
    // the rule cases is marked.
    void SetUp() override {
        OrderTest::SetUp();
        PriceTagObject tag;
        tag.id = 5;
        tag.tagName = "Takeaway";
        ASSERT_TRUE(db().putLocal(tag).ok());
        int64_t rowId = 1;
        for (auto [product, price] : {std::pair<int64_t, double>{1, 4.0}, std::pair<int64_t, double>{2, 0.0}}) {
            ProductPriceTagObject r = tagPrice(product, price);
            r.id = rowId++;
            ASSERT_TRUE(db().putLocal(r).ok());
        }
        SizesObject large;
        large.id = 12;
        large.productId = 3;
        large.sizeName = "Large";
        large.sizeAmount = 5.5;
        ASSERT_TRUE(db().putLocal(large).ok());
    }
    // The index counts unsent lines in the order they were added. A line the ticket was opened
    // with is already sent and has to be read through orderedList.
    const OrderModel& at(size_t i) { return session->unorderedList().at(i); }
};

TEST_F(OrderTags, TheCartsTagPricesPlainLinesCancelKeepsAndResetReturnsEachLinesOwnPrice) {
    // This stored line comes back as a sent one, next to the four unsent lines added below. It has
    // to keep 4.5 and no tag through the pick, the cancel and the reset.
    const std::string id = storedTicket({line(1, 1, 4.5)});
    open(existing(id));
    add(1);  // plain: 4.50
    answer("ProductSizeDialog", Json{{"amount", 5.5}, {"id", 12}, {"name", "Large"}});
    add(3);  // sized: 5.50
    add(2);  // the tag prices it at 0: it keeps 3.00
    // The product asks for its price only from here on, so the cart ends up with two lines of
    // product 1: the plain one at index 0, which the tag may price, and the asked one at index 3,
    // which it may not.
    editProduct(1, [](ProductObject& p) { p.askprice = 1; });
    answer("AskPrice", Json{{"price", "7"}, {"quantity", ""}, {"weight", ""}});
    add(1);  // asked: 7.00
    ASSERT_EQ(session->unorderedList().size(), 4u);

    answer(dialogkind::kPriceTag, Json{{"id", 5}, {"tagName", "Takeaway"}});
    run(session->openPriceTag());
    EXPECT_EQ(session->priceTagName(), "Takeaway");
    EXPECT_EQ(session->priceTagId(), 5);
    EXPECT_DOUBLE_EQ(at(0).tempRate, 4.0);
    EXPECT_DOUBLE_EQ(at(1).tempRate, 5.5);
    EXPECT_DOUBLE_EQ(at(2).tempRate, 3.0);
    EXPECT_DOUBLE_EQ(at(3).tempRate, 7.0);
    EXPECT_TRUE(at(0).tag);
    EXPECT_FALSE(at(1).tag) << "the tag has no price for the sized product";
    EXPECT_TRUE(at(2).tag);
    EXPECT_FALSE(at(3).tag) << "an asked price is never re-priced";
    EXPECT_FALSE(session->orderedList()[0].tag);
    EXPECT_DOUBLE_EQ(session->orderedList()[0].tempRate, 4.5);

    // No answer at all means the dialog was cancelled and the tag stays in force. The number 0
    // used below is a real choice that resets the tag, so the two must be kept apart.
    answer(dialogkind::kPriceTag, std::nullopt);
    run(session->openPriceTag());
    EXPECT_EQ(session->priceTagName(), "Takeaway") << "Cancel changes nothing";
    EXPECT_DOUBLE_EQ(at(0).tempRate, 4.0);

    answer(dialogkind::kPriceTag, Json(0));
    run(session->openPriceTag());
    // "Price Tag" is the name given while no tag is in force, so the name falls back to it and the
    // id becomes empty.
    EXPECT_EQ(session->priceTagName(), "Price Tag");
    EXPECT_FALSE(session->priceTagId());
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(at(i).tag) << i;
    EXPECT_DOUBLE_EQ(at(0).tempRate, 4.5);
    EXPECT_DOUBLE_EQ(at(1).tempRate, 5.5) << "a sized line goes back to its size's price, not the sale price";
    EXPECT_DOUBLE_EQ(at(2).tempRate, 3.0);
    EXPECT_DOUBLE_EQ(at(3).tempRate, 7.0) << "an asked price stays";
    EXPECT_DOUBLE_EQ(session->orderedList()[0].tempRate, 4.5);

    add(2);  // a line added without a tag is priced plainly again
    EXPECT_FALSE(at(4).tag);
}

TEST_F(OrderTags, ATagGoneSinceThePickIsAResetAndNewLinesFollowTheTagInForce) {
    open();
    answer(dialogkind::kPriceTag, Json{{"id", 5}});
    run(session->openPriceTag());
    // The tag was chosen on an empty cart, so this line is priced at 4.0 while it is being added.
    // Its own 4.5 must be kept at that moment too, or the reset below would have nothing to return
    // to.
    add(1);
    EXPECT_DOUBLE_EQ(at(0).tempRate, 4.0);
    answer(dialogkind::kPriceTag, Json(0));
    run(session->openPriceTag());
    EXPECT_DOUBLE_EQ(at(0).tempRate, 4.5) << "a line priced by the tag at its adding goes back too";

    // Only tag 5 is stored. A pick of 6 finds no tag, and the session ends with none in force
    // instead of showing a name without prices.
    answer(dialogkind::kPriceTag, Json{{"id", 6}});
    run(session->openPriceTag());
    EXPECT_EQ(session->priceTagName(), "Price Tag");
}

TEST_F(OrderTags, TheSelectedLineAloneTakesATagAndResetKeepsItsPrice) {
    open();
    add(1);
    add(2);
    session->onOrderSelect(*at(1).id);
    answer(dialogkind::kPriceTag, Json{{"id", 5}});
    run(session->selectPriceTag());
    EXPECT_TRUE(at(1).tag);
    EXPECT_DOUBLE_EQ(at(1).tempRate, 3.0) << "a tag price of 0 keeps the line's price";
    EXPECT_FALSE(at(0).tag);
    // Tagging one line does not put the tag in force for the cart, so the cart's own tag name is
    // unchanged.
    EXPECT_EQ(session->priceTagName(), "Price Tag");

    session->onOrderSelect(*at(1).id);
    session->onOrderSelect(*at(0).id);
    run(session->selectPriceTag());
    EXPECT_DOUBLE_EQ(at(0).tempRate, 4.0);
    // A reset on the selected line differs from the cart's reset: the mark goes, but the price
    // stays at the tag's 4.0 and does not return to 4.5.
    answer(dialogkind::kPriceTag, Json(0));
    run(session->selectPriceTag());
    EXPECT_FALSE(at(0).tag);
    EXPECT_DOUBLE_EQ(at(0).tempRate, 4.0);
    answer(dialogkind::kPriceTag, std::nullopt);
    run(session->selectPriceTag());
    EXPECT_DOUBLE_EQ(at(0).tempRate, 4.0);
}

// --- promotions ---

class OrderPromos : public OrderTest {
protected:
    // Each rule pairs a product with the quantity the cart must hold. How the clause reads depends
    // on the type: "10" is a percentage, "1" an amount, and the free-product deal takes a JSON
    // list. Rule ids run on across calls, so several promotions never share one. A failed
    // assertion in here leaves only this helper, not the calling test.
    void promotion(int64_t id, const char* type, const std::string& clause, std::vector<std::pair<int64_t, int64_t>> rules) {
        PromotionsObject p;
        p.id = id;
        p.promoName = "Deal " + std::to_string(id);
        p.promoType = type;
        p.ruleClause = clause;
        ASSERT_TRUE(db().putLocal(p).ok());
        for (auto [product, quantity] : rules) {
            PromotionRulesObject r;
            r.id = nextRule++;
            r.promoId = id;
            r.productId = product;
            r.quantity = quantity;
            ASSERT_TRUE(db().putLocal(r).ok());
        }
    }
    // Counts each time the choice was shown, dismissed offers included, since the start of the
    // test. The expected numbers therefore only grow.
    int offers() const { return static_cast<int>(std::count(host.shown.begin(), host.shown.end(), dialogkind::kPromoChoice)); }
    // Waits until the session reports no matching under way, then runs the loop a little longer so
    // that a late offer is still counted. Without this, a check that nothing was offered could
    // pass before the matching had finished.
    void settle() {
        EXPECT_TRUE(waitUntil([&] { return !session->matchingPromotions(); }));
        spin(10);
    }
    const OrderModel& at(size_t i) { return session->unorderedList().at(i); }
    int64_t nextRule = 1;
};

TEST_F(OrderPromos, APercentageDealIsOfferedWhenTheMergedLineMeetsItAndTravelsWithTheSentLine) {
    // With merging on, the second add raises the existing line to a count of 2, which is what the
    // rule asks for. One line at 1 brings no offer; the same line at 2 brings one.
    pref->set(key::MERGE_ORDER, true);
    promotion(4, promoType::PERCENTAGE_DISCOUNT, "10", {{1, 2}});
    open(dineIn(4));
    answer(dialogkind::kPromoChoice, Json(4));
    add(1);
    settle();
    EXPECT_EQ(offers(), 0);
    add(1);
    settle();
    EXPECT_EQ(offers(), 1);
    ASSERT_EQ(session->unorderedList().size(), 1u);
    EXPECT_EQ(at(0).promoId, "4");
    EXPECT_DOUBLE_EQ(at(0).rateOfDiscount.value_or(0), 10);
    ASSERT_EQ(host.args.back()["promotions"], (Json::array({{{"id", 4}, {"name", "Deal 4"}}})));

    run(session->send());
    const std::vector<OrderObject> stored = db().query<OrderObject>().findAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].promoId, "4");
    EXPECT_DOUBLE_EQ(stored[0].rateOfDiscount, 10);
}

TEST_F(OrderPromos, ADismissedOfferChangesNothingAndComesBackAtTheNextChange) {
    // No answer is set for the choice at first, so the early offers count as dismissed. The deal
    // needs two of product 1, reached here by raising the line's count and not by a second add.
    promotion(4, promoType::FIXED_DISCOUNT, "1", {{1, 2}});
    open();
    add(1);
    settle();
    EXPECT_EQ(offers(), 0);
    run(session->incrementOrder(*at(0).id));
    settle();
    EXPECT_EQ(offers(), 1);
    EXPECT_FALSE(at(0).promoId);
    // Product 3 is in no rule. The offer returns because a cart change matches the whole cart
    // again, not just the line that changed.
    add(3);
    settle();
    EXPECT_EQ(offers(), 2) << "a dismissed offer comes back while the cart meets it";

    pref->set(key::PROMO_AUTO_APPLY_OFF, true);
    add(2);
    settle();
    EXPECT_EQ(offers(), 2) << "switched off, changes offer nothing";
    answer(dialogkind::kPromoChoice, Json(4));
    run(session->promoCheck());
    settle();
    EXPECT_EQ(offers(), 3) << "the toolbar's check still matches, once while the cart meets it";
    EXPECT_EQ(at(0).promoId, "4");
    // A fixed amount is kept on the line as a percentage of that line's total: 1.00 off 2 x 4.50 =
    // 9.00 is about 11.11 percent. The lines for products 3 and 2 do not enter the base.
    EXPECT_DOUBLE_EQ(at(0).rateOfDiscount.value_or(0), 1.0 / 9.0 * 100);
}

TEST_F(OrderPromos, ACartChangeWhileTheChoiceIsOpenIsMatchedAfterItCloses) {
    promotion(4, promoType::BUY_N_GET_M_FREE, R"([{"productid": "3", "quantity": 1}])", {{1, 1}});
    open();
    int openAtOnce = 0;
    int calls = 0;
    // The handler runs while the choice is open. The first call adds a line and dismisses the
    // offer, the second accepts it. The offer being answered is already in the count, so exactly 1
    // is expected inside the first call.
    host.answers[dialogkind::kPromoChoice] = [&](const Json&) -> RouteResult {
        ++calls;
        if (calls == 1) {
            session->addNewOrder(product(1));  // another line while the first offer is open
            openAtOnce = std::max(openAtOnce, offers());
            return std::nullopt;
        }
        return Json(4);
    };
    add(1);
    settle();
    EXPECT_EQ(openAtOnce, 1) << "no second offer while the first is open";
    EXPECT_EQ(offers(), 2) << "the change is matched once the first offer closed";
    ASSERT_EQ(session->unorderedList().size(), 3u);
    EXPECT_EQ(at(0).promoId, "4");
    EXPECT_FALSE(at(1).promoId);
    // Accepting adds the free product as a line of its own at a 100 percent discount, leaving 2 x
    // 4.50 = 9.00 to pay.
    EXPECT_EQ(at(2).menu.id, 3);
    EXPECT_DOUBLE_EQ(at(2).rateOfDiscount.value_or(0), 100);
    EXPECT_EQ(session->totalText(), "9.00");
}

TEST_F(OrderPromos, DeletingAfterTheAwaitedQuestionRemovesTheLineAskedAbout) {
    promotion(4, promoType::FIXED_DISCOUNT, "1", {{2, 1}});
    open();
    add(1);
    answer(dialogkind::kPromoChoice, Json(4));
    add(2);
    settle();
    add(3);
    settle();
    ASSERT_EQ(at(1).promoId, "4");
    // The ids are copied before anything is deleted. Once the first line goes, the promoted line
    // moves from index 1 to 0 and the last from 2 to 1, so a deletion that kept the old index
    // across the question would remove the last line instead.
    const std::string first = *at(0).id, promoted = *at(1).id, last = *at(2).id;
    host.answers["RemovePromo"] = [&](const Json&) -> RouteResult {
        session->removeOrder(first);  // the line above leaves while the question is open
        return Json("product");
    };
    run(session->deleteOrder(promoted));
    ASSERT_EQ(session->unorderedList().size(), 1u);
    EXPECT_EQ(at(0).id, last);
}

}  // namespace
}  // namespace vorn::test
