/*
 * Checks how kiosk cart lines are built and priced. Products become lines through comboLines or
 * productLine, with KioskKeys supplying the keys for combos, and the cart functions then add those
 * lines up with surcharge and coupon. Amounts are compared in whole cents wherever a split may not
 * divide evenly, because the rounded lines must add up to the price charged.
 */
#include <gtest/gtest.h>

#include "KioskWorld.h"
#include "core/Money.h"
#include "kiosk/KioskLines.h"

using namespace vorn;
using namespace vorn::test;

namespace {

ProductObject unit(int64_t id, const std::string& name, double price, int64_t count) {
    ProductObject p = backOfficeProduct(id, name, price);
    p.count = count;
    return p;
}

// Rounds each line to cents before adding, so the sum is made of whole numbers and matches what
// the separate lines would show.
double sumOf(const std::vector<OrderModel>& lines) {
    int64_t cents = 0;
    for (const auto& l : lines) cents += toCents(l.tempRate * l.count);
    return fromCents(cents);
}

}  // namespace

// One rule prices a combo wherever it is made: extras per unit, the offered product at its own price, the
// total shared in proportion to the sale prices (by units when they are all 0).
TEST(KioskComboPricing, OneRuleForOfferMenuAndChange) {
    FakeClock clock{1'760'000'000'000};
    ComboObject combo;
    combo.comboId = 9;
    struct Case {
        const char* what;
        double comboPrice;
        std::vector<ComboEntry> entries;
        std::optional<ProductObject> offered;
        double total;
        std::vector<double> unitPrices;
    };
    // In the offer the total is 5.00 + 2 x 1.00 + 8.00 = 15.00. The sale prices also come to 3.00
    // + 2 x 2.00 + 8.00 = 15.00, so each unit keeps its own price. For the free products 9.00 over
    // 3 units makes 3.00 each.
    const std::vector<Case> cases = {
        {"offer: fries, two drinks at 1.00 extra each, main 8.00",
         5.00,
         {{unit(2, "Fries", 3.00, 1), 0}, {unit(3, "Drink", 2.00, 2), 1.00}},
         unit(1, "Burger", 8.00, 1),
         15.00,
         {3.00, 2.00, 8.00}},
        {"menu tile, no extras", 12.00, {{unit(4, "A", 4.00, 1), 0}, {unit(5, "B", 8.00, 1), 0}}, std::nullopt, 12.00, {4.00, 8.00}},
        {"changed: equal prices share equally",
         12.00,
         {{unit(4, "A", 5.00, 1), 0}, {unit(5, "B", 5.00, 1), 0}},
         std::nullopt,
         12.00,
         {6.00, 6.00}},
        {"free products: shared by units",
         9.00,
         {{unit(6, "Water", 0, 2), 0}, {unit(7, "Napkin", 0, 1), 0}},
         std::nullopt,
         9.00,
         {3.00, 3.00}},
        {"extras on free products",
         0.00,
         {{unit(6, "Water", 0, 1), 0.50}, {unit(7, "Napkin", 0, 1), 0.50}},
         std::nullopt,
         1.00,
         {0.50, 0.50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        combo.comboPrice = c.comboPrice;
        KioskKeys keys(clock);
        // A null pointer stands for a combo without an offered product; otherwise it points into
        // the case table, which outlives the call.
        const ProductObject* offered = c.offered ? &*c.offered : nullptr;
        EXPECT_DOUBLE_EQ(comboTotal(combo, c.entries, offered), c.total);
        auto lines = comboLines(combo, c.entries, offered, keys, 3, "batch-1");
        ASSERT_EQ(lines.size(), c.unitPrices.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].tempRate, c.unitPrices[i], 1e-9) << i;
            EXPECT_EQ(lines[i].comboId, "9");
            // The lines share one comboBatch that ties the combo together, while batch is the
            // value passed in by the caller.
            EXPECT_EQ(lines[i].comboBatch, lines[0].comboBatch);
            EXPECT_EQ(lines[i].batch, "batch-1");
            EXPECT_EQ(lines[i].createBy, 3);
        }
        EXPECT_DOUBLE_EQ(sumOf(lines), c.total);
        if (offered) {
            // The offered product comes after the combo's own entries, so it is the last line.
            EXPECT_EQ(lines.back().menu.id, offered->id);
        }
    }
}

// A share that does not divide evenly: the bill prints each line at its cents, and those add up to the
// combo's price (3.33 + 3.33 + 3.34), also when a line holds several units.
TEST(KioskComboPricing, UnevenSharesStillAddUp) {
    FakeClock clock{1'760'000'000'000};
    ComboObject combo;
    combo.comboPrice = 10.00;
    KioskKeys keys(clock);
    // In the second set A weighs 2 x 3.00 of 9.00, so its line comes to 6.67 and B's to 3.33,
    // again 1000 cents.
    for (const auto& entries : std::vector<std::vector<ComboEntry>>{
             {{unit(1, "A", 3.00, 1), 0}, {unit(2, "B", 3.00, 1), 0}, {unit(3, "C", 3.00, 1), 0}},
             {{unit(1, "A", 3.00, 2), 0}, {unit(2, "B", 3.00, 1), 0}},
         }) {
        auto lines = comboLines(combo, entries, nullptr, keys, 0, "b");
        int64_t cents = 0;
        for (const auto& l : lines) cents += toCents(l.tempRate * l.count);
        EXPECT_EQ(cents, 1000);
        EXPECT_DOUBLE_EQ(cartSubtotal(lines), 10.00);
    }
}

// Keys of one cart never repeat, even for combos made within one microsecond of a clock standing still.
TEST(KioskKeysTest, UniqueWithinTheCart) {
    FakeClock clock{1'760'000'000'000};
    KioskKeys keys(clock);
    // Both kinds of key go into one set, so a combo key equal to a line id would fail too; insert
    // reports false for a repeat.
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        EXPECT_TRUE(seen.insert(keys.comboKey()).second);
        EXPECT_TRUE(seen.insert(keys.lineId()).second);
    }
    clock.advance(-5000);  // set back
    EXPECT_TRUE(seen.insert(keys.comboKey()).second);
}

TEST(KioskCartMoney, SubtotalAndTotals) {
    OrderModel l;
    l.count = 2;
    l.tempRate = 5.00;
    l.rateOfDiscount = 10;
    l.notePrice = 1.00;
    l.modifiers.push_back(ModifierModel{1, 2, std::nullopt, "Cheese", 0.50, std::nullopt});
    EXPECT_DOUBLE_EQ(cartSubtotal({l}), 11.00);

    OrderModel hundred;
    hundred.count = 1;
    hundred.tempRate = 100.00;
    struct Case {
        double surcharge, coupon, total;
    };
    // Both percentages are taken from the subtotal: 100.00 + 10.00 - 15.00 = 95.00. Taking the
    // coupon off the 110.00 after the surcharge would give 93.50.
    for (const Case& c : std::vector<Case>{{10, 15, 95.00}, {0, 0, 100.00}, {5, 10, 95.00}, {12.5, 0, 112.50}}) {
        SCOPED_TRACE(c.surcharge);
        EXPECT_DOUBLE_EQ(cartTotal({hundred}, c.surcharge, c.coupon), c.total);
    }
    // Surcharge and coupon each rounded to a cent, as the stored ticket's bill works them: 1.04 + 0.10 - 0.16.
    OrderModel small;
    small.count = 1;
    small.tempRate = 1.04;
    // Rounding just once at the end would give 1.04 + 0.104 - 0.156 = 0.988, hence 0.99 instead of
    // 0.98.
    EXPECT_DOUBLE_EQ(cartTotal({small}, 10, 15), 0.98);
}

// Plus and minus keep each modifier's per-unit share, in whole units.
TEST(KioskCartMoney, ModifiersFollowTheCount) {
    struct Case {
        double from, to;
        int64_t quantity, after;
    };
    // The new quantity is trunc(quantity / from) x to. Going from 2 to 3 with 4 sauces gives 2 x 3
    // = 6; from 3 to 4 with 2 sauces the share is 0, so none remain.
    const std::vector<Case> cases = {
        {2, 3, 3, 3},                                            // trunc(3 / 2) = 1 per unit
        {2, 3, 4, 6}, {3, 2, 6, 4}, {1, 2, 1, 2}, {3, 4, 2, 0},  // less than one per unit is lost
    };
    for (const auto& c : cases) {
        OrderModel l;
        l.count = c.from;
        l.modifiers.push_back(ModifierModel{1, c.quantity, std::nullopt, "Sauce", 0.5, std::nullopt});
        rescaleModifiers(l, c.from, c.to);
        EXPECT_EQ(l.modifiers[0].quantity, c.after) << c.from << "->" << c.to << " of " << c.quantity;
    }
}

TEST(KioskProductLine, SizeModifiersAndBatch) {
    ProductObject p = backOfficeProduct(5, "Pizza", 8.00);
    p.count = 2;
    SizesObject large;
    large.id = 31;
    large.sizeName = "Large";
    large.sizeAmount = 9.50;
    p.selectedSize = large;
    ModifiersObject olives;
    olives.id = 70;
    olives.modifiersCategoryId = 4;
    olives.modifiersName = "Olives";
    olives.price = 1.20;
    olives.count = 3;
    p.selectedModifiers.push_back(olives);
    OrderModel l = productLine(p, 1, "uuid-x");
    EXPECT_FALSE(l.id.has_value());
    EXPECT_DOUBLE_EQ(l.count, 2);
    // The chosen size's 9.50 replaces the product's 8.00 and is not added to it.
    EXPECT_DOUBLE_EQ(l.tempRate, 9.50);
    EXPECT_EQ(l.size, "Large");
    EXPECT_EQ(l.sizeId, 31);
    ASSERT_EQ(l.modifiers.size(), 1u);
    EXPECT_EQ(l.modifiers[0].quantity, 3);
    EXPECT_EQ(l.modifiers[0].categoryId, 4);
    EXPECT_EQ(l.batch, "uuid-x");
    EXPECT_FALSE(l.comboBatch.has_value());
    // 2 x 9.50 + 3 x 1.20 = 22.60: the modifier quantity covers the whole line and is not
    // multiplied by the two pizzas, which would give 26.20.
    EXPECT_DOUBLE_EQ(cartSubtotal({l}), 22.60);
}
