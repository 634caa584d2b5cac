// The automatic promotions as rules over a cart: which the cart meets and what the chosen one does.
#include <gtest/gtest.h>

#include <map>

#include "deals/PromotionEngine.h"
#include "deals/PromotionsObject.h"

using namespace vorn;
using namespace vorn::deals;

namespace {

// Catalogue prices of the products the cases use; 7 is the free product, 99 is not in the catalogue.
const std::map<int64_t, double> kCatalogue = {{1, 4}, {2, 6}, {3, 5}, {7, 2.5}, {10, 10}, {11, 10}, {20, 0}};

// Stands in for the product lookup and answers with no value for an unknown id. A price of 0, as
// for product 20, is still a known price. Cart lines carry their own unit price, which may differ
// from this one.
SalePrice catalogue() {
    return [](int64_t id) -> std::optional<double> {
        auto it = kCatalogue.find(id);
        // The explicit optional gives both branches a common type; nullopt and a plain double have
        // none.
        return it == kCatalogue.end() ? std::nullopt : std::optional<double>(it->second);
    };
}

// A rule for one product. Its leading 5 is the number promo gives the promotion, so rules and
// promotion belong together.
PromoRule rule(int64_t product, int64_t quantity) { return PromoRule{5, product, {}, quantity}; }
// A rule over several products, whose ids are text here. The single product stays empty, and the
// quantity is for the group as a whole.
PromoRule groupRule(std::vector<std::string> products, int64_t quantity) {
    return PromoRule{5, std::nullopt, std::move(products), quantity};
}

// The clause is text and its form depends on the type: a number for the discounts, an object with
// count and price for a fixed price, a list of productid and quantity for free products.
Promotion promo(const char* type, std::string clause, std::vector<PromoRule> rules) {
    return Promotion{5, "Deal", type, std::move(clause), std::move(rules)};
}

// Everything not set here keeps its default. The cases count on a fresh line having no promoId and
// a discount rate of 0.
PromoCartLine line(const std::string& key, int64_t product, double count, double price, std::optional<std::string> size = std::nullopt) {
    PromoCartLine l;
    l.key = key;
    l.productId = product;
    l.count = count;
    l.unitPrice = price;
    l.size = std::move(size);
    return l;
}

// What a line looks like afterwards: key ("" for an added line), product, count, rate, promoted.
struct Expect {
    // An empty key marks a line that the promotion added, either a new free product or the part
    // split off a larger line.
    std::string key;
    int64_t product;
    double count;
    // In percent of the line, so 100 makes it free.
    double rate;
    bool promoted;
};

// One promotion against one cart. offered and after are separate expectations: a promotion that is
// not offered can still be applied without an error, and then has to leave the lines as they were.
struct ApplyCase {
    const char* name;
    Promotion promotion;
    std::vector<PromoCartLine> cart;
    bool offered;
    std::vector<Expect> after;
};

class PromotionApply : public ::testing::TestWithParam<ApplyCase> {};

// Runs the two steps apart, first whether the promotion is offered and then what it does. The set
// holds a single promotion, so the number of candidates is 1 or 0.
TEST_P(PromotionApply, TheCartMeetsThePromotionAndGetsWhatItGives) {
    const ApplyCase& c = GetParam();
    PromotionSet set;
    set.add(c.promotion);
    const PromoExclusions ex = PromoExclusions::of("");
    EXPECT_EQ(candidates(set, c.cart, ex, catalogue()).size(), c.offered ? 1u : 0u);
    // Called for carts that do not meet the promotion too: that is a success with unchanged lines,
    // not a failure. A fixed price of 25 for lines worth 20 is such a case.
    Result<std::vector<PromoCartLine>> after = applyPromotion(c.promotion, c.cart, ex, catalogue());
    ASSERT_TRUE(after) << after.error().message;
    // Has to stop the test on a mismatch, since the loop indexes both lists by the expected size.
    ASSERT_EQ(after->size(), c.after.size());
    for (size_t i = 0; i < c.after.size(); ++i) {
        const Expect& e = c.after[i];
        // Lines are compared by position, so their order is part of the result: what remains of a
        // split line comes first, and added lines follow the existing ones in clause order.
        const PromoCartLine& l = (*after)[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(l.key, e.key);
        EXPECT_EQ(l.productId, e.product);
        EXPECT_DOUBLE_EQ(l.count, e.count);
        // The tolerance allows for rounding in rates that come from a division. They are held
        // within bounds: 30 off a line of 20 gives 100 and not 150, -10 percent gives 0, and a
        // line worth nothing gets 0.
        EXPECT_NEAR(l.rateOfDiscount, e.rate, 1e-9);
        // promoId and not the rate tells whether a line was used. A line that only qualifies for a
        // free product is promoted at rate 0.
        EXPECT_EQ(l.promoId.has_value(), e.promoted);
        if (e.promoted) {
            EXPECT_EQ(l.promoId, "5");
        }
    }
}

// Amounts become a percentage of the lines used. Combo off: 3 of 4 + 6 is 30 on both lines.
// Grouped: 10 of 2 x 4 + 2 x 6 = 20 is 50, and both lines are taken whole although the rule asks
// for 3 units of the 4. Fixed price: 15 for lines worth 20 takes off 5, or 25. Fixed discount: 5
// comes off each rule's line, so 25 on a line of 20 and 50 on one of 10. A percentage splits
// instead: of 3 units with a rule for 2, one stays undiscounted.
INSTANTIATE_TEST_SUITE_P(
    Figures, PromotionApply,
    ::testing::Values(ApplyCase{"percentageOnAMatchingLine",
                                promo(promoType::PERCENTAGE_DISCOUNT, "10", {rule(1, 2)}),
                                {line("a", 1, 2, 4)},
                                true,
                                {{"a", 1, 2, 10, true}}},
                      ApplyCase{"percentageSplitsALargerLine",
                                promo(promoType::PERCENTAGE_DISCOUNT, "10", {rule(1, 2)}),
                                {line("a", 1, 3, 4)},
                                true,
                                {{"a", 1, 1, 0, false}, {"", 1, 2, 10, true}}},
                      ApplyCase{"fixedFiveOffTwenty",
                                promo(promoType::FIXED_DISCOUNT, "5", {rule(1, 1)}),
                                {line("a", 1, 1, 20)},
                                true,
                                {{"a", 1, 1, 25, true}}},
                      ApplyCase{"fixedOffEachRuleLine",
                                promo(promoType::FIXED_DISCOUNT, "5", {rule(1, 1), rule(2, 1)}),
                                {line("a", 1, 1, 20), line("b", 2, 1, 10)},
                                true,
                                {{"a", 1, 1, 25, true}, {"b", 2, 1, 50, true}}},
                      ApplyCase{"comboOffSpreadAsOneRate",
                                promo(promoType::COMBO_OFF, "3", {rule(1, 1), rule(2, 1)}),
                                {line("a", 1, 1, 4), line("b", 2, 1, 6)},
                                true,
                                {{"a", 1, 1, 30, true}, {"b", 2, 1, 30, true}}},
                      ApplyCase{"groupedOverTheTakenLines",
                                promo(promoType::GROUPED_DISCOUNT, "10", {groupRule({"1", "2", "3"}, 3)}),
                                {line("a", 1, 2, 4), line("b", 2, 2, 6)},
                                true,
                                {{"a", 1, 2, 50, true}, {"b", 2, 2, 50, true}}},
                      ApplyCase{"groupSelectFixedPrice",
                                promo(promoType::GROUP_SELECT_FIXED_PRICE, R"({"count": 2, "price": 15})", {rule(10, 1), rule(11, 1)}),
                                {line("a", 10, 1, 10), line("b", 11, 1, 10)},
                                true,
                                {{"a", 10, 1, 25, true}, {"b", 11, 1, 25, true}}},
                      ApplyCase{"buyTwoGetOneFree",
                                promo(promoType::BUY_N_GET_M_FREE, R"([{"productid": "7", "quantity": 1}])", {rule(1, 2)}),
                                {line("a", 1, 2, 4)},
                                true,
                                {{"a", 1, 2, 0, true}, {"", 7, 1, 100, true}}},
                      ApplyCase{"comboFreeAddsEveryEntry",
                                promo(promoType::COMBO_FREE, R"([{"productid": 7, "quantity": 2}, {"productid": "3", "quantity": 1}])",
                                      {rule(2, 1)}),
                                {line("b", 2, 1, 6)},
                                true,
                                {{"b", 2, 1, 0, true}, {"", 7, 2, 100, true}, {"", 3, 1, 100, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rates stay within 0 to 100 % of the lines they apply to.
INSTANTIATE_TEST_SUITE_P(
    Bounds, PromotionApply,
    ::testing::Values(ApplyCase{"fixedAboveTheLineTakesTheLineOnly",
                                promo(promoType::FIXED_DISCOUNT, "30", {rule(1, 1)}),
                                {line("a", 1, 1, 20)},
                                true,
                                {{"a", 1, 1, 100, true}}},
                      ApplyCase{"groupedAboveTheLines",
                                promo(promoType::GROUPED_DISCOUNT, "50", {groupRule({"1", "2"}, 2)}),
                                {line("a", 1, 1, 4), line("b", 2, 1, 6)},
                                true,
                                {{"a", 1, 1, 100, true}, {"b", 2, 1, 100, true}}},
                      ApplyCase{"percentageAboveAHundred",
                                promo(promoType::PERCENTAGE_DISCOUNT, "150", {rule(1, 1)}),
                                {line("a", 1, 1, 4)},
                                true,
                                {{"a", 1, 1, 100, true}}},
                      ApplyCase{"negativePercentageTakesNothing",
                                promo(promoType::PERCENTAGE_DISCOUNT, "-10", {rule(1, 1)}),
                                {line("a", 1, 1, 4)},
                                true,
                                {{"a", 1, 1, 0, true}}},
                      ApplyCase{"fixedOnALineOfNoAmount",
                                promo(promoType::FIXED_DISCOUNT, "5", {rule(20, 1)}),
                                {line("a", 20, 1, 0)},
                                true,
                                {{"a", 20, 1, 0, true}}},
                      ApplyCase{"comboOffOfASetWorthNothing",
                                promo(promoType::COMBO_OFF, "3", {rule(20, 1)}),
                                {line("a", 20, 1, 0)},
                                true,
                                {{"a", 20, 1, 0, true}}},
                      ApplyCase{"groupedOverLinesOfNoAmount",
                                promo(promoType::GROUPED_DISCOUNT, "5", {groupRule({"20", "1"}, 1)}),
                                {line("a", 20, 2, 0)},
                                true,
                                {{"a", 20, 2, 0, true}}},
                      ApplyCase{"fixedPriceAboveTheLinesIsNoDiscount",
                                promo(promoType::GROUP_SELECT_FIXED_PRICE, R"({"count": 2, "price": 25})", {rule(10, 1), rule(11, 1)}),
                                {line("a", 10, 1, 10), line("b", 11, 1, 10)},
                                false,
                                {{"a", 10, 1, 0, false}, {"b", 11, 1, 0, false}}},
                      ApplyCase{"fixedPriceShortOfItsCount",
                                promo(promoType::GROUP_SELECT_FIXED_PRICE, R"({"count": 3, "price": 15})", {rule(10, 1), rule(11, 1)}),
                                {line("a", 10, 1, 10), line("b", 11, 1, 10)},
                                false,
                                {{"a", 10, 1, 0, false}, {"b", 11, 1, 0, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Asks only whether a promotion is offered. The exclusions are given as text, since some cases
// turn on them.
struct OfferCase {
    const char* name;
    Promotion promotion;
    std::vector<PromoCartLine> cart;
    std::string exclusions;
    bool offered;
};

class PromotionOffer : public ::testing::TestWithParam<OfferCase> {};

// Nothing is applied here, so a case needs no expected lines.
TEST_P(PromotionOffer, OnlyWhatTheCartMeets) {
    const OfferCase& c = GetParam();
    PromotionSet set;
    set.add(c.promotion);
    EXPECT_EQ(candidates(set, c.cart, PromoExclusions::of(c.exclusions), catalogue()).size(), c.offered ? 1u : 0u);
}

// Marks a copy of the line as used by promotion 4, another one than the 5 under test, to show that
// a line taken by any promotion is no longer available.
PromoCartLine promoted(PromoCartLine l) {
    l.promoId = "4";
    return l;
}

// Each single-product rule needs its own units: three of product 1 do not make up for a missing
// product 2. A grouped rule adds up its products, so 1 + 2 meets 3, but 1.5 + 1.4 does not, as
// nothing is rounded up. It also needs at least two products: five units of its only one are not
// enough. The excluded size matches whatever its case, which leaves one unit of the two required.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromotionOffer,
    ::testing::Values(
        OfferCase{"countShortOfTheRule", promo(promoType::PERCENTAGE_DISCOUNT, "10", {rule(1, 2)}), {line("a", 1, 1, 4)}, "", false},
        OfferCase{"everyRuleMustBeMet", promo(promoType::FIXED_DISCOUNT, "1", {rule(1, 1), rule(2, 1)}), {line("a", 1, 3, 4)}, "", false},
        OfferCase{
            "aPromotedLineCountsNoMore", promo(promoType::FIXED_DISCOUNT, "1", {rule(1, 1)}), {promoted(line("a", 1, 3, 4))}, "", false},
        OfferCase{"aRuleWithoutProductIsNeverMet",
                  promo(promoType::FIXED_DISCOUNT, "1", {PromoRule{5, std::nullopt, {}, 1}}),
                  {line("a", 1, 1, 4)},
                  "",
                  false},
        OfferCase{"groupedAddsTheGroupsCounts",
                  promo(promoType::GROUPED_DISCOUNT, "1", {groupRule({"1", "2"}, 3)}),
                  {line("a", 1, 1, 4), line("b", 2, 2, 6)},
                  "",
                  true},
        OfferCase{"groupedCutsFractionsOff",
                  promo(promoType::GROUPED_DISCOUNT, "1", {groupRule({"1", "2"}, 3)}),
                  {line("a", 1, 1.5, 4), line("b", 2, 1.4, 6)},
                  "",
                  false},
        OfferCase{"groupedOfOneProductIsNeverMet",
                  promo(promoType::GROUPED_DISCOUNT, "1", {groupRule({"1"}, 1)}),
                  {line("a", 1, 5, 4)},
                  "",
                  false},
        OfferCase{"groupedLeavesExcludedSizesOut",
                  promo(promoType::GROUPED_DISCOUNT, "1", {groupRule({"1", "2"}, 2)}),
                  {line("a", 1, 1, 4, "Large"), line("b", 2, 1, 6)},
                  "large",
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// One changed cart line with the settings that decide whether promotions are looked for at all.
struct GateCase {
    const char* name;
    std::optional<std::string> size;
    std::string exclusions;
    // autoApplyOff is the switch, byHand a request that overrides it, and starts the expected
    // answer.
    bool autoApplyOff, byHand, starts;
};

class PromotionGate : public ::testing::TestWithParam<GateCase> {};

// Only size, switch and request vary between the cases; the line's product, count and price stay
// the same.
TEST_P(PromotionGate, WhichChangesStartAMatching) {
    const GateCase& c = GetParam();
    EXPECT_EQ(startsMatching(line("a", 1, 1, 4, c.size), c.autoApplyOff, c.byHand, PromoExclusions::of(c.exclusions)), c.starts);
}

// A line without a size passes. A line with one is held back while nothing is excluded, and once
// there is a list it passes if its size is not on it: Small passes "large,xl", Large does not pass
// "large". The list is split at commas and ignores case.
INSTANTIATE_TEST_SUITE_P(Cases, PromotionGate,
                         ::testing::Values(GateCase{"plainLine", std::nullopt, "", false, false, true},
                                           GateCase{"anySizeWhileNothingIsExcluded", "Small", "", false, false, false},
                                           GateCase{"anExcludedSize", "Large", "large", false, false, false},
                                           GateCase{"anotherSize", "Small", "large,xl", false, false, true},
                                           GateCase{"switchedOff", std::nullopt, "", true, false, false},
                                           GateCase{"switchedOffButAskedByHand", std::nullopt, "", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Separates failure from a promotion that is merely not met: these give an error and no lines, so
// the caller goes on with the cart it already has.
TEST(PromotionFailure, AnUnreadableClauseOrAMissingFreeProductLeavesTheCartAsItWas) {
    // Two units of product 1, enough for every rule below that names a product. The failures
    // therefore come from the clause or the price lookup, except in the last case, where the rule
    // has no product.
    const std::vector<PromoCartLine> cart = {line("a", 1, 2, 4)};
    const PromoExclusions ex = PromoExclusions::of("");
    // In order: a word where an amount belongs, a list where an object is needed, a free product
    // with no catalogue price, an object where a list is needed, and a readable amount whose rule
    // names no product.
    for (const Promotion& p :
         {promo(promoType::FIXED_DISCOUNT, "five", {rule(1, 1)}), promo(promoType::GROUP_SELECT_FIXED_PRICE, "[1]", {rule(1, 1)}),
          promo(promoType::BUY_N_GET_M_FREE, R"([{"productid": "99", "quantity": 1}])", {rule(1, 2)}),
          promo(promoType::COMBO_FREE, R"({"productid": "7"})", {rule(1, 2)}),
          promo(promoType::COMBO_OFF, "3", {PromoRule{5, std::nullopt, {}, 1}})}) {
        // Each promotion in the list has a different type, so the type is enough to tell which one
        // failed.
        SCOPED_TRACE(p.type);
        EXPECT_FALSE(applyPromotion(p, cart, ex, catalogue()));
    }
}

}  // namespace
