/*
 * Pins down the text rules shared by receipts: letter case, quantities, money, item names,
 * headings and font size codes. The functions return plain strings or numbers, so results are
 * compared directly without building a print job. Those that depend on venue settings take a Pref,
 * and the tests change it step by step, so later expectations in a test build on the settings made
 * before them.
 */
#include <gtest/gtest.h>

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "printing/PrintingSettings.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "printing/FontSize.h"
#include "printing/ReceiptText.h"

using namespace vorn;

TEST(ReceiptText, LetterCaseFollowsTheSetting) {
    struct Case {
        const char* format;
        const char* in;
        const char* out;
    };
    // Camel case splits at spaces, underscores and punctuation, lowers each word and raises the
    // first letter of those after the first. An apostrophe stays inside its word. Text with no
    // words gives an empty string, and an unknown format leaves the text alone.
    const std::vector<Case> cases = {
        {"NONE", "Fish & Chips", "Fish & Chips"},
        {"ALL_CAPS", "Fish & Chips", "FISH & CHIPS"},
        {"CAMEL_CASE", "Fish & Chips", "fishChips"},
        {"CAMEL_CASE", "chicken burger", "chickenBurger"},
        {"CAMEL_CASE", "GARLIC_bread (large)", "garlicBreadLarge"},
        {"CAMEL_CASE", "  -- ", ""},
        {"CAMEL_CASE", "", ""},
        {"CAMEL_CASE", "3 cheese's pie", "3Cheese'sPie"},
        {"SOMETHING_ELSE", "Fish & Chips", "Fish & Chips"},
    };
    auto pref = Pref::inMemory();
    for (const auto& c : cases) {
        ASSERT_TRUE(pref->set(key::PRINT_LETTER_FORMAT, c.format).ok());
        EXPECT_EQ(ReceiptText::printFormat(*pref, c.in), c.out) << c.format << " " << c.in;
    }
}

TEST(ReceiptText, CountsQuantitiesAndTotals) {
    auto pref = Pref::inMemory();
    struct Case {
        double count;
        const char* quantity;
    };
    // Whole counts print without decimals, others with two; the mark that follows is X until the
    // setting replaces it.
    for (const Case& c : std::vector<Case>{{2, "2X"}, {3.0, "3X"}, {1.5, "1.50X"}, {0.25, "0.25X"}, {0, "0X"}})
        EXPECT_EQ(ReceiptText::quantityText(*pref, c.count), c.quantity) << c.count;
    ASSERT_TRUE(pref->set(key::ITEM_COUNT_CHARACHTER, "*").ok());
    EXPECT_EQ(ReceiptText::quantityText(*pref, 3), "3*");
    EXPECT_EQ(ReceiptText::countText(1.5), "1.50");

    // The suffix starts at two, so a single modifier prints as its bare name.
    EXPECT_EQ(ReceiptText::modifierSuffix(1), "");
    EXPECT_EQ(ReceiptText::modifierSuffix(0), "");
    EXPECT_EQ(ReceiptText::modifierSuffix(2), " x 2");

    // The total is rounded to the nearest whole number: 2.5 gives 3 and 2.49 gives 2.
    EXPECT_EQ(ReceiptText::totalItemsText(1.5 + 1), "Total Items 3");
    EXPECT_EQ(ReceiptText::totalItemsText(2.49), "Total Items 2");
    EXPECT_EQ(ReceiptText::moneyText(12.5), "$12.50");
    // The minus sign stands after the dollar sign.
    EXPECT_EQ(ReceiptText::moneyText(-5), "$-5.00");
}

TEST(ReceiptText, NamesAndHeadings) {
    auto pref = Pref::inMemory();
    ProductObject p;
    p.name = "Chicken Parmigiana";
    p.shortName = "Chk Parm";
    EXPECT_EQ(ReceiptText::itemName(*pref, p), "Chicken Parmigiana");
    ASSERT_TRUE(pref->set(key::SHORT_NAME_IN_KITCHENPRINT, true).ok());
    EXPECT_EQ(ReceiptText::itemName(*pref, p), "Chk Parm");
    ASSERT_TRUE(pref->set(key::PRINT_LETTER_FORMAT, "ALL_CAPS").ok());
    // The name is chosen first and the letter format is applied to the result, so it affects short
    // and full names alike.
    EXPECT_EQ(ReceiptText::itemName(*pref, p), "CHK PARM");
    p.shortName = "";
    // An empty short name falls back to the full name even with the switch on.
    EXPECT_EQ(ReceiptText::itemName(*pref, p), "CHICKEN PARMIGIANA");

    SubCategoryObject sub;
    sub.subName = "Mains";
    // The first argument is the heading printed last: the name is returned only when it differs,
    // so a run of items in one subcategory gets one heading. Without a subcategory the result is
    // empty.
    EXPECT_EQ(ReceiptText::subCategoryPart(std::nullopt, &sub), "Mains");
    EXPECT_EQ(ReceiptText::subCategoryPart(std::string("Mains"), &sub), "");
    EXPECT_EQ(ReceiptText::subCategoryPart(std::string("Starters"), &sub), "Mains");
    EXPECT_EQ(ReceiptText::subCategoryPart(std::string("Mains"), nullptr), "");

    // Commas, hashes, brackets and exclamation marks are dropped; full stops, slashes and spaces
    // stay.
    EXPECT_EQ(ReceiptText::filterString(std::string("12 Main St., Unit 4/5 #B (rear)!")), "12 Main St. Unit 4/5 B rear");
    EXPECT_EQ(ReceiptText::filterString(std::nullopt), "");
    // This one leaves a space after the last word, which capitalizeWords does not.
    EXPECT_EQ(ReceiptText::firstCharacterUpper("online delivery"), "Online Delivery ");
    EXPECT_EQ(ReceiptText::capitalizeWords("takeout"), "Takeout");
    // The rest of the word is lowered, and an underscore does not start a new word.
    EXPECT_EQ(ReceiptText::capitalizeWords("ONLINE_DELIVERY"), "Online_delivery");
    EXPECT_EQ(ReceiptText::capitalizeWords("dine IN"), "Dine In");
}

TEST(FontSize, Codes) {
    struct Case {
        const char* code;
        std::optional<int> kot;
        int bill;
    };
    // A kitchen size is the digit itself from 1 to 8, and anything else, even a digit with a
    // trailing space, has no value. The bill size always has one: 7 gives 2 and the other codes
    // here give 1.
    const std::vector<Case> cases = {{"1", 1, 1},
                                     {"3", 3, 1},
                                     {"7", 7, 2},
                                     {"8", 8, 1},
                                     {"6", 6, 1},
                                     {"0", std::nullopt, 1},
                                     {"9", std::nullopt, 1},
                                     {"", std::nullopt, 1},
                                     {"2 ", std::nullopt, 1},
                                     {"x", std::nullopt, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(FontSize::getKOTSize(c.code), c.kot) << c.code;
        EXPECT_EQ(FontSize::getSize(c.code), c.bill) << c.code;
    }
}
