// The discount, gratuity and surcharge dialogs' states: the two fields kept in step, the keypad, the
// presets and what each refuses.
#include <gtest/gtest.h>

#include "shared/AdjustmentDialogs.h"

using namespace vorn;

namespace {

using Kind = PercentAmount::Kind;
using Field = PercentAmount::Field;

// A key is a keypad key; "@amount" / "@percent" is a tap on that field.
void play(PercentAmount& f, const std::vector<std::string>& keys) {
    // A tap moves the target for the keys after it, until the next tap. Without a tap the keys
    // land in the percent field, as the case with "1", "0" shows.
    for (const auto& k : keys) {
        if (k == "@amount") f.setKeypadTarget(Field::Amount);
        else if (k == "@percent") f.setKeypadTarget(Field::Percent);
        else f.key(k);
    }
}

// One dialog session: the subtotal and the percentage it opens with, the keys played, and the
// texts expected afterwards. `current` is a percentage, so 10 on a base of 80 opens as "10.00" and
// "8.00".
struct SyncCase {
    // Becomes part of the test's name through the lambda at the instantiation, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    Kind kind;
    double base, current;
    std::vector<std::string> keys;
    std::string percent, amount, message;
};

class PercentAmountSync : public ::testing::TestWithParam<SyncCase> {};

// Both fields are compared as text, not as numbers. The field being typed in keeps the keys as
// entered, such as "4", while the other one is rewritten, here to "5.00".
TEST_P(PercentAmountSync, TheOtherFieldFollowsAsTheDialogsKindSays) {
    const SyncCase& c = GetParam();
    PercentAmount f(c.base, c.current, c.kind);
    play(f, c.keys);
    EXPECT_EQ(f.percent(), c.percent);
    EXPECT_EQ(f.amount(), c.amount);
    EXPECT_EQ(f.message(), c.message);
}

// The amount is base * percent / 100: 12.5% of 1 is 0.125, shown as 0.13. Backwards, 1 of 3 gives
// 33.33. Gratuity opens with the shortest number, 4.5 for 15% of 30, but typing brings two
// decimals, 0.40 for .5% of 80. A lone point counts as 1 percent for Discount, 0.80 of 80, while
// Gratuity leaves its amount alone. Clearing one field does not touch the other. With a base of 0
// no percentage can be worked out from an amount, so that field stays empty and a message appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentAmountSync,
    ::testing::Values(
        SyncCase{"opensEmpty", Kind::Discount, 80, 0, {}, "", "", ""},
        SyncCase{"opensWithTheCurrentDiscount", Kind::Discount, 80, 10, {}, "10.00", "8.00", ""},
        SyncCase{"gratuityAmountIsAPlainNumber", Kind::Gratuity, 30, 15, {}, "15.00", "4.5", ""},
        SyncCase{"gratuityWholeAmountKeepsItsPoint", Kind::Gratuity, 80, 12.5, {}, "12.50", "10.0", ""},
        SyncCase{"surchargeOpensAtTwoDecimals", Kind::Surcharge, 80, 12.5, {}, "12.50", "10.00", ""},
        SyncCase{"percentKeysFillTheAmount", Kind::Discount, 80, 0, {"1", "0"}, "10", "8.00", ""},
        SyncCase{"amountKeysFillThePercent", Kind::Discount, 80, 0, {"1", "0", "@amount", "Clear", "4"}, "5.00", "4", ""},
        SyncCase{"aThirdRoundsToTwoDecimals", Kind::Surcharge, 3, 0, {"@amount", "1"}, "33.33", "1", ""},
        SyncCase{"aHalfCentRoundsAway", Kind::Discount, 1, 0, {"1", "2", ".", "5"}, "12.5", "0.13", ""},
        SyncCase{"discountReadsAPointAsOnePercent", Kind::Discount, 80, 0, {"."}, ".", "0.80", ""},
        SyncCase{"gratuityLeavesTheAmountOnAPoint", Kind::Gratuity, 80, 10, {"Clear", "."}, ".", "8.0", ""},
        SyncCase{"gratuityFollowsAHalf", Kind::Gratuity, 80, 0, {".", "5"}, ".5", "0.40", ""},
        SyncCase{"surchargeSaysAnAmountIsNoNumber", Kind::Surcharge, 80, 10, {"@amount", "Clear", "."}, "10.00", ".", "Invalid Surcharge"},
        SyncCase{"surchargeOfNoSubtotalIsRefused", Kind::Surcharge, 0, 0, {"@amount", "5"}, "", "5", "Invalid Surcharge"},
        SyncCase{
            "discountOfNoAmountSaysWhy", Kind::Discount, 0, 0, {"@amount", "5"}, "", "5", "The amount is 0: enter a percentage instead"},
        SyncCase{"clearingLeavesTheOtherField", Kind::Discount, 80, 10, {"Clear"}, "", "8.00", ""},
        SyncCase{"backOnAnEmptyFieldStaysEmpty", Kind::Gratuity, 80, 0, {"<", "<"}, "", "", ""},
        SyncCase{"backTakesOneCharacter", Kind::Discount, 80, 0, {"1", "5", "<"}, "1", "0.80", ""},
        SyncCase{"doubleZeroAppends", Kind::Surcharge, 200, 0, {"1", "00"}, "100", "200.00", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// `percentage` works as a switch for `value`: with 1 the value is a percentage, with 0 it is an
// amount of money.
DiscountObject preset(const std::string& name, double percentage, double value, const std::string& meta = "") {
    DiscountObject d;
    d.discountName = name;
    d.percentage = percentage;
    d.value = value;
    d.meta_data = meta;
    return d;
}

TEST(DiscountDialog, PresetsFillAFieldAndTheReasonAndCancelKeepsThem) {
    DiscountDialogState s(80, 0, {preset("Staff", 1, 12.5, R"({"scope": "staff"})"), preset("Fiver", 0, 5)}, false);
    // The labels begin with the cancel button, but choosePreset() counts the presets alone: index
    // 0 is "Staff", although it is the second label.
    EXPECT_EQ(s.presetLabels(), (std::vector<std::string>{"Cancel Discount", "Staff", "Fiver"}));
    ASSERT_TRUE(s.choosePreset(0));
    EXPECT_EQ(s.fields.percent(), "12.50");
    EXPECT_EQ(s.fields.amount(), "10.00");
    ASSERT_TRUE(s.choosePreset(1));
    // "Fiver" is an amount, so the percentage is worked out from it: 5 / 80 * 100 = 6.25.
    EXPECT_EQ(s.fields.amount(), "5.00");
    EXPECT_EQ(s.fields.percent(), "6.25");
    EXPECT_EQ(s.reason, "Fiver");
    s.cancelDiscount();
    std::optional<Json> r = s.save();
    ASSERT_TRUE(r);
    // Cancelling resets the discount only. The reason is that of the last preset chosen, and the
    // meta data is still that of "Staff", because "Fiver" carries none. It was given as text and
    // comes back as parsed JSON.
    EXPECT_EQ(*r, (Json{{"discount", "0"}, {"discountReason", "Fiver"}, {"meta_data", {{"scope", "staff"}}}}));
    // With two presets the valid indexes are 0 and 1; an index past the end is refused with false.
    EXPECT_FALSE(s.choosePreset(2));
}

// Clearing the percentage leaves the amount field as it was, as the clearingLeavesTheOtherField
// case shows, so the saved "0" has to come from the percent field alone.
TEST(DiscountDialog, AnEmptyPercentSavesAsZero) {
    DiscountDialogState s(80, 10, {}, false);
    s.key("Clear");
    EXPECT_EQ(s.save()->at("discount"), "0");
}

// `saved` stands for two expectations at once: save() gives an answer, and the message is empty.
struct RefusalCase {
    const char* name;
    double base;
    std::vector<std::string> keys;
    bool saved;
};

class DiscountRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The limit is the same whichever field is typed in: 90 of a base of 80 is 112.5% and refused,
// while 80 is exactly 100% and passes. No input at all is a valid discount of none, but two points
// are no number.
TEST_P(DiscountRefusal, ADiscountIsFromNoneToTheWholeBaseAndNeverMore) {
    const RefusalCase& c = GetParam();
    DiscountDialogState s(c.base, 0, {}, false);
    for (const auto& k : c.keys) {
        if (k == "@amount") s.fields.setKeypadTarget(Field::Amount);
        else s.key(k);
    }
    // save() runs first, so the message read next is the one that stands after the attempt.
    EXPECT_EQ(s.save().has_value(), c.saved);
    EXPECT_EQ(s.message().empty(), c.saved) << s.message();
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscountRefusal,
                         ::testing::Values(RefusalCase{"whole", 80, {"1", "0", "0"}, true},
                                           RefusalCase{"overAHundred", 80, {"1", "5", "0"}, false},
                                           RefusalCase{"amountOverTheBase", 80, {"@amount", "9", "0"}, false},
                                           RefusalCase{"amountOfTheWholeBase", 80, {"@amount", "8", "0"}, true},
                                           RefusalCase{"noNumber", 80, {".", "."}, false}, RefusalCase{"none", 80, {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last constructor argument prevents manual entry. Keys and setPercent() on the dialog then
// have no effect, while a preset still writes the fields and can be saved.
TEST(DiscountDialog, PreventedManualEntryLeavesOnlyThePresets) {
    DiscountDialogState s(80, 0, {preset("Staff", 1, 20)}, true);
    EXPECT_FALSE(s.fieldsEditable());
    EXPECT_FALSE(s.showsKeypad());
    EXPECT_FALSE(s.key("5"));
    s.setPercent("50");
    EXPECT_EQ(s.fields.percent(), "");
    ASSERT_TRUE(s.choosePreset(0));
    // The percent field's text is saved as it stands, with its two decimals.
    EXPECT_EQ(s.save()->at("discount"), "20.00");
}

// The subtotal is 30, so the 15% preset gives 4.50. Unlike the discount there is no upper limit:
// 250 percent is saved, and only the negative value is refused with a message.
TEST(GratuityDialog, PresetsAndTheNoteMakeTheAnswerAndANegativeTipIsRefused) {
    GratuityDialogState s(30, 0);
    ASSERT_TRUE(s.choosePreset("15%"));
    EXPECT_EQ(s.fields.amount(), "4.50");
    s.note = "table 4";
    EXPECT_EQ(*s.save(), (Json{{"gratuity", "15"}, {"note", "table 4"}}));
    ASSERT_TRUE(s.choosePreset("No Tip"));
    EXPECT_EQ(s.save()->at("gratuity"), "0");
    s.fields.setPercent("-5");
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.message().empty());
    // A tip above the subtotal is the guest's to give.
    s.fields.setPercent("250");
    EXPECT_TRUE(s.save());
}

TEST(SurchargeDialog, FixedButtonsOffersAndAFeeAboveASmallSubtotal) {
    SurchargeObject evening;
    evening.label = "Evening";
    evening.value = 5;
    SurchargeDialogState s(1.5, 0, {evening});
    EXPECT_EQ(s.buttonLabels(), (std::vector<std::string>{"No Surcharge(0)", "Additional Fee(2)", "Service Charge(10%)", "Evening(5)"}));
    // Only this button answers at once, with 0.0. The others fill the fields and return nothing,
    // leaving the answer to save().
    EXPECT_EQ(s.pressButton("No Surcharge(0)"), 0.0);
    EXPECT_FALSE(s.pressButton("Additional Fee(2)"));
    EXPECT_EQ(s.fields.amount(), "2");
    EXPECT_EQ(s.fields.percent(), "133.33");
    EXPECT_EQ(s.save(), 133.33) << "a fixed fee may exceed a small subtotal";
    s.pressButton("Evening(5)");
    EXPECT_EQ(s.save(), 5.0);
    s.pressButton("Service Charge(10%)");
    EXPECT_EQ(s.fields.amount(), "0.15");
    // Points the keypad at the percentage so that Clear empties that field, from which save()
    // takes its answer.
    s.fields.setKeypadTarget(Field::Percent);
    s.key("Clear");
    EXPECT_EQ(s.save(), 0.0) << "an empty percentage is none";
    s.fields.setPercent("-1");
    EXPECT_FALSE(s.save());
}

TEST(NumberTexts, TwoDecimalsAndPlainNumbers) {
    EXPECT_EQ(twoDecimals(12.5), "12.50");
    EXPECT_EQ(twoDecimals(1.0 / 3.0), "0.33");
    // Rounding gives a negative zero here, and its minus sign must not reach the text.
    EXPECT_EQ(twoDecimals(-0.001), "0.00");
    EXPECT_EQ(shortestNumber(4.5), "4.5");
    EXPECT_EQ(shortestNumber(10), "10.0");
    // The sum is not the double nearest to 0.3, so the shortest text that reads back as the same
    // number needs 17 digits. Whole numbers keep a ".0", as above.
    EXPECT_EQ(shortestNumber(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(readDecimal(" 2.5 "), 2.5);
    // Exponents and "inf" are refused although the standard C conversions would accept them;
    // spaces around the number are allowed.
    EXPECT_FALSE(readDecimal("1e3"));
    EXPECT_FALSE(readDecimal("inf"));
    EXPECT_FALSE(readDecimal("1.2.3"));
}

}  // namespace
