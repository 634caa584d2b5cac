/*
 * Checks that typed till counts become money exact to the cent. The cases feed text to CashCount's
 * static functions, from one row's amount and the total of a whole CountTexts to refusals, typed
 * amounts, keypad keys and the stored JSON map. They share no state but the kDenominations table,
 * where row() turns a map key into the index used for both the table and a CountTexts.
 */
#include <gtest/gtest.h>

#include "shifts/CashCount.h"

namespace vorn {
namespace {

// Gives the index of a map key in kDenominations, which is also its slot in a CountTexts. An
// unknown key gives -1, so a caller that casts the result must pass a key the table holds.
int row(const char* key) {
    for (int i = 0; i < kDenominationCount; ++i)
        if (std::string(kDenominations[static_cast<size_t>(i)].mapKey) == key) return i;
    return -1;
}

TEST(CashCount, RowAmountsOfEveryDenominationInWholeCents) {
    struct Case {
        const char* key;
        const char* count;
        int64_t cents;
    };
    const std::vector<Case> cases = {
        {"100$", "9999", 99990000},  // the largest count a row takes
        {"50$", "7", 35000},
        {"20$", "2.5", 0},  // half a note is no count
        {"10$", "0010", 10000},
        {"5$", "00009999", 4999500},
        {"2$", "3", 600},
        {"1$", "19", 1900},
        {".50$", "3", 150},
        {".20$", "7", 140},
        {".10$", "3", 30},  // 0.30, not 0.30000000000000004
        {".10$", "0.05", 0},
        {"50$", "", 0},
        {"50$", "1..2", 0},
        {"50$", ".", 0},
        {"50$", "1e3", 0},
        {"50$", "-2", 0},
        {"100$", "10000", 0},         // past the bound: no count
        {"100$", "123456789012", 0},  // no longer wraps round to anything
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " x " + c.count);
        const int i = row(c.key);
        // Stops before the cast below could turn a -1 into a huge index.
        ASSERT_GE(i, 0);
        EXPECT_EQ(CashCount::rowCents(kDenominations[static_cast<size_t>(i)], c.count), c.cents);
    }
}

TEST(CashCount, TotalsAddUpToTheCent) {
    CountTexts all;
    for (auto& c : all) c = "1";
    // One piece of each: 100 + 50 + 20 + 10 + 5 + 2 + 1 + 0.50 + 0.20 + 0.10 = 188.80.
    EXPECT_EQ(CashCount::totalCents(all), 18880);

    // Many small coins: double arithmetic would drift here.
    CountTexts coins;
    coins[static_cast<size_t>(row(".10$"))] = "333";
    coins[static_cast<size_t>(row(".20$"))] = "111";
    coins[static_cast<size_t>(row("1$"))] = "100";
    // 333 x 10, 111 x 20 and 100 x 100 cents; the rows left empty add nothing.
    EXPECT_EQ(CashCount::totalCents(coins), 3330 + 2220 + 10000);

    CountTexts large;
    for (auto& c : large) c = "9999";
    // With each row at its bound the total is 188,781,120 cents.
    EXPECT_EQ(CashCount::totalCents(large), int64_t{9999} * 18880);
}

// A count is whole pieces within the bound; anything else is refused with a reason the page shows.
TEST(CashCount, CountsAreWholePiecesWithinTheBound) {
    struct Case {
        const char* text;
        const char* reason;  // part of the refusal; empty: a count
    } cases[] = {{"", ""},
                 {"0", ""},
                 {"12", ""},
                 {"9999", ""},
                 {"0009999", ""},
                 {"2.5", "whole notes or coins"},
                 {".", "whole notes or coins"},
                 {"1e3", "whole notes or coins"},
                 {"10000", "at most 9999 pieces"},
                 {"99999999999999999999", "at most 9999 pieces"}};
    for (const Case& k : cases) {
        const std::string why = CashCount::countRefusal(k.text);
        if (!*k.reason) EXPECT_TRUE(why.empty()) << k.text << ": " << why;
        else EXPECT_NE(why.find(k.reason), std::string::npos) << k.text << ": " << why;
        // An empty text is not refused, yet it is not readable either, so both conditions are
        // needed.
        EXPECT_EQ(CashCount::readable(k.text), !*k.reason && *k.text) << k.text;
    }
}

TEST(CashCount, TypedAmountsAndTheirText) {
    struct Case {
        const char* text;
        // nullopt marks a text that is no amount and keeps it apart from a typed zero.
        std::optional<int64_t> cents;
    };
    const std::vector<Case> cases = {
        {"100.10", 10010},     {"50", 5000},        {".5", 50},
        {"0.05", 5},           {"-10", -1000},      {"1.234", std::nullopt},
        {"", std::nullopt},    {".", std::nullopt}, {"1.2.3", std::nullopt},
        {"abc", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CashCount::amountCents(c.text), c.cents);
    }
    EXPECT_EQ(CashCount::centsText(0), "0.00");
    EXPECT_EQ(CashCount::centsText(5), "0.05");
    EXPECT_EQ(CashCount::centsText(-1000), "-10.00");
    EXPECT_EQ(CashCount::centsText(1234567890000), "12345678900.00");
}

TEST(CashCount, KeypadOnOneField) {
    std::string t;
    for (const char* k : {"1", "00", ".", "5"}) t = CashCount::applyKey(t, k);
    EXPECT_EQ(t, "100.5");
    t = CashCount::applyKey(t, "<");
    EXPECT_EQ(t, "100.");
    EXPECT_EQ(CashCount::applyKey("", "<"), "");
    EXPECT_EQ(CashCount::applyKey(t, "Clear"), "");
}

TEST(CashCount, StoredMapInBothForms) {
    CountTexts counts;
    counts[static_cast<size_t>(row("20$"))] = "3";
    // In both forms "count" holds the money and "value" the pieces. The flag true gives the start
    // form, with the symbol and a 0 for an untouched row; false gives the end form, without the
    // symbol and with the pieces left empty.
    const Json start = CashCount::cashMap(counts, true, "€");
    const Json end = CashCount::cashMap(counts, false, "€");
    std::vector<std::string> keys;
    for (const auto& [k, v] : start.items()) keys.push_back(k);
    // Sorted keys would begin with .10$, so this also holds Json to insertion order.
    EXPECT_EQ(keys, (std::vector<std::string>{"100$", "50$", "20$", "10$", "5$", "2$", "1$", ".50$", ".20$", ".10$"}))
        << "the keys keep a literal $ and the count page's order";
    EXPECT_EQ(start["20$"], (Json{{"count", "€60.00"}, {"value", "3"}}));
    EXPECT_EQ(start["10$"], (Json{{"count", "€0.00"}, {"value", "0"}}));
    EXPECT_EQ(end["20$"], (Json{{"count", "60.00"}, {"value", "3"}}));
    EXPECT_EQ(end["10$"], (Json{{"count", "0.00"}, {"value", ""}}));
}

}  // namespace
}  // namespace vorn
