#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Money.h"

using namespace vorn;

namespace {

TEST(Money, CentsRoundHalvesAwayFromZeroAndMeetAcrossSums) {
    struct Case {
        double amount;
        int64_t cents;
    };
    for (const auto& c : std::vector<Case>{{0.125, 13},
                                           {-0.125, -13},
                                           {0.1 + 0.2, 30},
                                           {19.99, 1999},
                                           {1.005, 100},
                                           {std::nan(""), 0},
                                           {std::numeric_limits<double>::infinity(), 0}})
        EXPECT_EQ(toCents(c.amount), c.cents) << c.amount;
    EXPECT_TRUE(sameCents(0.1 + 0.2, 0.3));
    EXPECT_FALSE(sameCents(40, 39.99));
    EXPECT_EQ(fromCents(toCents(0.1 + 0.2)), 0.3);
}

TEST(Money, TheLineRule) {
    AmountLine l;
    l.tempRate = 4.5;
    l.count = 2;
    l.rateOfDiscount = 10;
    l.notePrice = 0.5;
    l.modifiers = {{0.6, 2}, {1, 1}};  // once per line, not per unit
    EXPECT_DOUBLE_EQ(lineAmount(l), 9 - 0.9 + 0.5 + 1.2 + 1);
    AmountLine voided = l;
    voided.voidItem = 1;
    EXPECT_DOUBLE_EQ(linesTotal({l, voided}), 2 * lineAmount(l));
    EXPECT_DOUBLE_EQ(voidedTotal({l, voided}), lineAmount(l));
    EXPECT_EQ(moneyText(2.5), "2.50");
}

}  // namespace
