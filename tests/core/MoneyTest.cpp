/*
 * Checks the money rules: turning amounts into cents, pricing a line, splitting a total and
 * reading typed text. Whole cents are the common ground, since doubles such as 0.1 + 0.2 do not
 * compare equal to 0.3. Calculated amounts are rounded to cents, while typed ones with too many
 * decimals are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Money.h"
#include "core/MoneySplit.h"

using namespace vorn;

namespace {

TEST(Money, CentsRoundHalvesAwayFromZeroAndMeetAcrossSums) {
    struct Case {
        double amount;
        int64_t cents;
    };
    // 0.125 is exact in binary, so it is a true half and rounds to 13. 1.005 is stored slightly
    // below its written value, so it gives 100 and not 101. NaN and infinity become 0.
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
    // The 10 percent discount applies to 4.5 x 2 = 9 only; the note price and the modifiers are
    // added in full, making 10.8.
    EXPECT_DOUBLE_EQ(lineAmount(l), 9 - 0.9 + 0.5 + 1.2 + 1);
    AmountLine voided = l;
    voided.voidItem = 1;
    // linesTotal() counts voided lines too, giving 21.6 here; voidedTotal() gives the voided 10.8
    // by itself.
    EXPECT_DOUBLE_EQ(linesTotal({l, voided}), 2 * lineAmount(l));
    EXPECT_DOUBLE_EQ(voidedTotal({l, voided}), lineAmount(l));
    EXPECT_EQ(moneyText(2.5), "2.50");
}

}  // namespace

namespace {

TEST(Money, SplitSharesAddUpWithTheRemainderOnTheLast) {
    struct Case {
        int64_t total;
        int64_t parts;
        std::vector<int64_t> shares;
    };
    // 1000 in 3 is 333 each with 1 left for the last share. A negative total mirrors this, so its
    // last share is -334. 98 in 99 has fewer cents than parts and must still give 99 shares.
    for (const auto& c : std::vector<Case>{{1000, 3, {333, 333, 334}},
                                           {5, 2, {2, 3}},
                                           {98, 99, {}},  // checked by sum below
                                           {1000, 1, {1000}},
                                           {-1000, 3, {-333, -333, -334}},
                                           {1000, 0, {}}}) {
        const auto got = splitCents(c.total, c.parts);
        if (!c.shares.empty()) {
            EXPECT_EQ(got, c.shares) << c.total << " in " << c.parts;
        }
        // Fewer than one part gives an empty list, not a division by zero.
        if (c.parts < 1) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), static_cast<size_t>(c.parts));
        int64_t sum = 0;
        for (int64_t s : got) sum += s;
        EXPECT_EQ(sum, c.total) << c.total << " in " << c.parts;
    }
}

}  // namespace

// Typed money becomes whole cents or is refused with a reason that names the problem.
TEST(Money, TypedAmountsAreWholeCentsOrRefused) {
    // 999999.99 is the largest amount taken. The 23-digit text would not fit in 64 bits, and must
    // meet the same limit message instead of overflowing.
    struct Case {
        const char* text;
        std::optional<int64_t> cents;
        const char* reason;  // a part of the refusal
    } cases[] = {
        {"12", 1200, ""},
        {" 7.51 ", 751, ""},
        {".5", 50, ""},
        {"5.", 500, ""},
        {"0", 0, ""},
        {"999999.99", 99'999'999, ""},
        {"7.505", {}, "two decimals"},
        {"", {}, "Enter an amount"},
        {"abc", {}, "not an amount"},
        {"1.2.3", {}, "not an amount"},
        {"-5", {}, "not an amount"},
        {".", {}, "not an amount"},
        {"1000000", {}, "999,999.99"},
        {"99999999999999999999999", {}, "999,999.99"},
    };
    for (const Case& k : cases) {
        const Result<int64_t> r = typedCents(k.text);
        ASSERT_EQ(r.ok(), k.cents.has_value()) << k.text;
        if (r) EXPECT_EQ(*r, *k.cents) << k.text;
        else EXPECT_NE(r.error().message.find(k.reason), std::string::npos) << k.text << ": " << r.error().message;
    }
}
