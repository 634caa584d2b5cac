/*
 * Pins down the text helpers of the kiosk with tables of inputs and exact outputs: letter case,
 * banners, group headers, modifier chips, counts and the category height setting. The helpers are
 * called directly, with no database or terminal, and each row stands alone.
 */
#include <gtest/gtest.h>

#include "kiosk/KioskTexts.h"

using namespace vorn;

TEST(KioskTexts, TitleCaseAndCapitalised) {
    struct Case {
        std::string in, title, capitalised;
    };
    // Title case lowers the rest of each word and shrinks a run of blanks to one, even at the
    // start. Capitalising touches the first character alone and keeps the spacing, so a text that
    // begins with a blank gets no capital. The accented row guards the multi-byte letters inside a
    // word.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"fresh   garden    salad", "Fresh Garden Salad", "Fresh   garden    salad"},
        {" leading blank", " Leading Blank", " leading blank"},
        {"  two  leading", " Two Leading", "  two  leading"},
        {"MIXED case", "Mixed Case", "Mixed case"},
        {"crème brûlée", "Crème Brûlée", "Crème brûlée"},
        {"x", "X", "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(toTitleCase(c.in), c.title);
        EXPECT_EQ(toCapitalized(c.in), c.capitalised);
    }
}

TEST(KioskTexts, Banner) {
    struct Case {
        std::optional<std::string> in;
        std::optional<std::string> out;
    };
    // Blanks are not trimmed: three spaces count as a banner, while the empty text does not.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {std::string(""), std::nullopt},
        {std::string("null"), std::nullopt},
        {std::string("NEW in TOWN"), std::string("New in town")},
        {std::string("   "), std::string("   ")},
        {std::string("Null"), std::string("Null")},  // only the exact text "null" means none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.value_or("<none>"));
        EXPECT_EQ(bannerText(c.in), c.out);
    }
}

TEST(KioskTexts, GroupHeaderScalesWithUnits) {
    struct Case {
        std::optional<int64_t> min, max;
        int64_t units;
        std::string out;
    };
    // Both bounds are multiplied by the units: 1 and 2 for 3 units read 3 and 6. A missing bound
    // is left out, but a stored 0 is printed, so the two must stay distinct.
    const std::vector<Case> cases = {
        {1, 2, 3, "Sauces ( min: 3 max: 6 )"},
        {std::nullopt, std::nullopt, 3, "Sauces"},
        {std::nullopt, 4, 1, "Sauces ( max: 4 )"},
        {0, std::nullopt, 2, "Sauces ( min: 0 )"},
    };
    for (const auto& c : cases) EXPECT_EQ(groupHeader("SAUCES", c.min, c.max, c.units), c.out);
}

TEST(KioskTexts, ChipsCountsAndHeights) {
    ModifierModel m;
    m.name = "EXTRA cheese";
    m.price = 1.5;
    m.quantity = 2;
    // The chip gives the unit price, the quantity and their product: 1.50 x 2 = 3.00. The two
    // blanks before the sum are part of the text.
    EXPECT_EQ(modifierChip(m), "Extra cheese $1.50 x 2  $3.00");
    struct Count {
        double in;
        std::string out;
    };
    for (const Count& c : std::vector<Count>{{1, "1.0"}, {2.5, "2.5"}, {10, "10.0"}, {0, "0.0"}}) EXPECT_EQ(countText(c.in), c.out);
    struct Height {
        std::string in;
        int out;
    };
    // Text that is no number, is empty or is negative falls back to 60; blanks around a number are
    // ignored.
    for (const Height& h : std::vector<Height>{{"60", 60}, {"80", 80}, {"abc", 60}, {"", 60}, {"-5", 60}, {" 90 ", 90}})
        EXPECT_EQ(categoryHeight(h.in), h.out) << h.in;
}
