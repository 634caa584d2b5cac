/*
 * Checks how much money a choice of ticket lines gives back, in cents. Taps move a line through
 * its units not yet refunded and then back to none. amountCents() prices the chosen units, or the
 * whole ticket when nothing is chosen, and never goes above what is still paid. refusal() is asked
 * separately and reports a choice that would split a combo. Lines and tickets are built in memory,
 * without a database.
 */
#include <gtest/gtest.h>

#include "orderlists/RefundSelection.h"

using namespace vorn;

namespace {

// refunded counts the units already given back: a count of 3 with refunded 1 leaves two to choose.
OrderModel line(double count, double price, double discount = 0, std::vector<ModifierModel> mods = {}, int64_t refunded = 0) {
    OrderModel l;
    l.count = count;
    l.tempRate = price;
    l.rateOfDiscount = discount;
    l.notePrice = 0;
    l.refund = refunded;
    l.modifiers = std::move(mods);
    return l;
}

ModifierModel mod(double price, int64_t quantity = 1) {
    ModifierModel m;
    m.price = price;
    m.quantity = quantity;
    return m;
}

// paid is what is left after earlier refunds; surcharge, discount and gratuity are percentages.
// Lines of 20.00 with 10, 5 and 5 come to 20.00 + 2.00 - 1.00 + 1.00 = 22.00.
TicketsObject ticket(double paid, double surcharge = 0, double discount = 0, double gratuity = 0) {
    TicketsObject t;
    t.ticketId = "T1";
    t.ticketStatus = "PAID";
    t.paid = paid;
    t.surcharge = surcharge;
    t.discount = discount;
    t.gratuity = gratuity;
    return t;
}

struct Tap {
    size_t line;
    int times;
};

TEST(RefundSelection, AmountsInCents) {
    // voidItem takes the line out of the refund, so the whole of its ticket is the other line's
    // 4.50.
    OrderModel voided = line(1, 9.00);
    voided.voidItem = 1;
    struct Case {
        const char* what;
        TicketsObject ticket;
        std::vector<OrderModel> lines;
        std::vector<Tap> taps;
        int64_t expect;
    };
    // With modifiers, 2 x 4.50 plus 2 x 1.00 is 11.00, and one unit takes 4.50 + 1.00 = 5.50. The
    // weighed line is 0.4 x 12.99 = 5.196, rounded to 5.20; it has no whole units to split into,
    // so a single tap takes all of it.
    const Case cases[] = {
        {"nothing chosen: the whole ticket", ticket(16.00), {line(2, 4.50), line(1, 7.00)}, {}, 1600},
        {"one unit of two", ticket(16.00), {line(2, 4.50), line(1, 7.00)}, {{0, 1}}, 450},
        {"units at their discounted amount", ticket(8.10), {line(2, 4.50, 10)}, {{0, 1}}, 405},
        // 3 x 3.33 less 10 % charged 8.99: unit by unit the refunds add up to exactly that.
        {"a third of an odd discounted line", ticket(8.99), {line(3, 3.33, 10)}, {{0, 1}}, 300},
        {"the rest of that line after one unit went back", ticket(5.99), {line(3, 3.33, 10, {}, 1)}, {}, 599},
        {"modifiers follow the chosen units", ticket(11.00), {line(2, 4.50, 0, {mod(1.00, 2)})}, {{0, 1}}, 550},
        {"every unit takes all the modifiers", ticket(11.00), {line(2, 4.50, 0, {mod(1.00, 2)})}, {{0, 2}}, 1100},
        {"a voided line is not refunded", ticket(4.50), {line(1, 4.50), voided}, {}, 450},
        {"ticket percentages apply once", ticket(22.00, 10, 5, 5), {line(2, 10.00)}, {{0, 1}}, 1100},
        {"never more than is still paid", ticket(3.00), {line(2, 4.50)}, {{0, 2}}, 300},
        {"a fully refunded ticket gives nothing", ticket(0), {line(1, 4.50, 0, {}, 1)}, {}, 0},
        {"a weighed line below half a unit goes back whole", ticket(5.20), {line(0.4, 12.99)}, {}, 520},
        {"a weighed line chosen goes back whole", ticket(5.20), {line(0.4, 12.99)}, {{0, 1}}, 520},
        {"a weighed 2.5 kg goes back whole", ticket(10.00), {line(2.5, 4.00)}, {{0, 1}}, 1000},
        // 1.05 + 10 % surcharge + 10 % gratuity was charged 1.05 + 0.11 + 0.11: each percentage rounds alone.
        {"the whole of 1.05 with surcharge and gratuity", ticket(1.27, 10, 0, 10), {line(1, 1.05)}, {}, 127},
        {"one unit of two, percentages rounded as the sale's", ticket(2.52, 10, 0, 10), {line(2, 1.05)}, {{0, 1}}, 127},
        // 3 x 3.35 less 10 % was paid 9.04; two units went back at 3.01 each: the last takes the rest.
        {"the last unit takes the remainder", ticket(3.02, 0, 10), {line(3, 3.35, 0, {}, 2)}, {{0, 1}}, 302},
        {"not the last unit: its own share", ticket(6.03, 0, 10), {line(3, 3.35, 0, {}, 1)}, {{0, 1}}, 301},
    };
    for (const auto& c : cases) {
        // A new selection for each case, as taps add to whatever was chosen before.
        RefundSelection s(c.ticket, c.lines);
        for (const auto& tap : c.taps)
            for (int i = 0; i < tap.times; ++i) s.tap(tap.line);
        EXPECT_EQ(s.amountCents(), c.expect) << c.what;
    }
}

TEST(RefundSelection, TapsCycleThroughTheRefundableUnits) {
    // One of the first line's three units is already refunded, so its cycle is 1, 2 and back to 0.
    RefundSelection s(ticket(20), {line(3, 2.00, 0, {}, 1), line(2, 5.00)});
    std::vector<int64_t> seen;
    for (int i = 0; i < 3; ++i) {
        s.tap(0);
        seen.push_back(s.units(0));
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 0}));
    // Two lines chosen, one cycled out: the other's amount stays, not the whole ticket's.
    s.tap(0);
    s.tap(1);
    // One unit at 2.00 and one at 5.00.
    EXPECT_EQ(s.amountCents(), 700);
    // Starting from one unit, these two taps pass through 2 and end at 0.
    s.tap(0);
    s.tap(0);
    EXPECT_EQ(s.amountCents(), 500);
    // A line that is back at zero units is no longer part of the choice, so only the second line
    // remains.
    EXPECT_EQ(s.byLine().size(), 1u);
}

TEST(RefundSelection, VoidedAndSpentLinesCannotBeChosen) {
    OrderModel voided = line(1, 9.00);
    voided.voidItem = 1;
    // The first line is voided and both units of the second are refunded, so a tap on either has
    // no units to move to.
    RefundSelection s(ticket(20), {voided, line(2, 3.00, 0, {}, 2)});
    s.tap(0);
    s.tap(1);
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(s.tappable(0));
    EXPECT_FALSE(s.tappable(1));
}

TEST(RefundSelection, CombosGoBackWhole) {
    // Lines with the same comboBatch form one combo and can only go back together, each with all
    // its units.
    auto combo = [](double count, double price) {
        OrderModel l = line(count, price);
        l.comboBatch = "B1";
        return l;
    };
    {
        RefundSelection s(ticket(30), {combo(2, 5.00), combo(2, 3.00), line(1, 4.00)});
        EXPECT_FALSE(s.refusal()) << "nothing chosen is the whole ticket";
        s.tap(2);
        EXPECT_FALSE(s.refusal()) << "a line outside the combo goes alone";
        // One of two units: the line itself is only partly chosen.
        s.tap(0);
        EXPECT_EQ(s.refusal().value_or(""), "Combo cant be void partially");
        s.tap(0);
        EXPECT_TRUE(s.refusal().has_value()) << "its partner line is left out";
        // Two taps choose both units of the partner line, which completes the combo. The single
        // line from the first tap is still chosen and does not matter here.
        s.tap(1);
        s.tap(1);
        EXPECT_FALSE(s.refusal());
    }
}

}  // namespace
