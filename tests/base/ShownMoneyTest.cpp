/*
 * Checks shownMoney against a table of amounts: the minus stands before the dollar sign, halves
 * round outward (-0.125 gives -$0.13), and -0.001 loses its sign because it rounds to zero.
 */
#include <gtest/gtest.h>

#include "base/ShownMoney.h"

using namespace vorn;

TEST(ShownMoney, SignAndTwoDecimalsHalvesAwayFromZero) {
    const struct {
        double amount;
        const char* shown;
    } cases[] = {
        {4.5, "$4.50"},   {0.8, "$0.80"},    {5.3, "$5.30"},
        {0, "$0.00"},     {0.125, "$0.13"},  {-0.125, "-$0.13"},
        {-1.2, "-$1.20"}, {-0.001, "$0.00"}, {1234567.891, "$1234567.89"},
    };
    for (const auto& c : cases) EXPECT_EQ(shownMoney(c.amount).toStdString(), c.shown) << c.amount;
}
