#include <gtest/gtest.h>

#include <random>

#include "core/MoneySplit.h"
#include "core/TicketMoney.h"

using namespace vorn;

namespace {

AmountLine line(double price, double count = 1, int64_t voided = 0) {
    AmountLine l;
    l.tempRate = price;
    l.count = count;
    l.voidItem = voided;
    return l;
}

std::vector<MoneyPart> partsOf(std::vector<int64_t> cents) {
    std::vector<MoneyPart> out;
    for (int64_t c : cents) out.push_back(MoneyPart{c, false, false});
    return out;
}

std::vector<int64_t> centsOf(const std::vector<MoneyPart>& parts) {
    std::vector<int64_t> out;
    for (const auto& p : parts) out.push_back(p.cents);
    return out;
}

// Figures worked by hand: subtotal, each percentage rounded once on the subtotal, tax 3/23 of the subtotal
// less the discount (gratuity and surcharge hold no tax).
TEST(TicketMoney, FiguresOfHandWorkedTickets) {
    struct Case {
        const char* what;
        std::vector<AmountLine> lines;
        TicketPercents pct;
        int64_t paid;
        int64_t subtotal, surcharge, discount, gratuity, total, tax, due;
    };
    AmountLine rich = line(2.0, 3);
    rich.rateOfDiscount = 10;
    rich.notePrice = 0.5;
    rich.modifiers = {{1.0, 3}};
    const std::vector<Case> cases{
        {"plain", {line(20.0)}, {}, 0, 2000, 0, 0, 0, 2000, 261, 2000},
        {"a voided line adds nothing", {line(20.0), line(5.55, 1, 1)}, {}, 0, 2000, 0, 0, 0, 2000, 261, 2000},
        {"line with discount, note and modifiers", {rich}, {}, 0, 890, 0, 0, 0, 890, 116, 890},
        {"10% surcharge", {line(20.0)}, {10, 0, 0}, 0, 2000, 200, 0, 0, 2200, 261, 2200},
        {"9.30 with a 10% surcharge", {line(9.30)}, {10, 0, 0}, 0, 930, 93, 0, 0, 1023, 121, 1023},
        {"10% discount on 20.30", {line(20.30)}, {0, 10, 0}, 0, 2030, 0, 203, 0, 1827, 238, 1827},
        {"percentages rounded once each, halves away", {line(0.25)}, {10, 10, 10}, 0, 25, 3, 3, 3, 28, 3, 28},
        {"gratuity and part paid", {line(42.30)}, {0, 0, 5}, 2000, 4230, 0, 0, 212, 4442, 552, 2442},
        {"weighed 0.4 kg at 12.99", {line(12.99, 0.4)}, {}, 0, 520, 0, 0, 0, 520, 68, 520},
        {"overpaid", {line(10.0)}, {}, 1500, 1000, 0, 0, 0, 1000, 130, -500},
        {"no lines", {}, {}, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const TicketMoney m = TicketMoney::of(c.lines, c.pct, c.paid);
        EXPECT_EQ(m.subtotalCents, c.subtotal) << c.what;
        EXPECT_EQ(m.surchargeCents, c.surcharge) << c.what;
        EXPECT_EQ(m.discountCents, c.discount) << c.what;
        EXPECT_EQ(m.gratuityCents, c.gratuity) << c.what;
        EXPECT_EQ(m.totalCents, c.total) << c.what;
        EXPECT_EQ(m.taxCents, c.tax) << c.what;
        EXPECT_EQ(m.dueCents, c.due) << c.what;
    }
}

// The venue's own rate is the tax a tax-inclusive price holds: net - net / (1 + r / 100).
TEST(TicketMoney, TaxFollowsTheRule) {
    struct Case {
        const char* what;
        int64_t subtotal;
        TicketPercents pct;
        TaxRule rule;
        int64_t tax;
    };
    const std::vector<Case> cases{
        {"fixed, 115.00", 11500, {}, {}, 1500},
        {"rate 15 is the fixed rule", 2300, {}, {15}, 300},
        {"rate 10 on 23.00", 2300, {}, {10}, 209},
        {"rate 10 on 115.00", 11500, {}, {10}, 1045},
        {"rate 10 on the net of a discount", 11000, {0, 10, 0}, {10}, 900},
        {"surcharge and gratuity hold none", 10000, {5, 10, 2}, {}, 1174},
        {"no tax", 5000, {}, {0}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TicketMoney::ofSubtotal(c.subtotal, c.pct, 0, c.rule).taxCents, c.tax) << c.what;
}

// Cash taken on a ticket: a due the cash step leaves at nothing is settled, the difference the rounding.
TEST(TicketMoney, CashRoundingSettlesTheRest) {
    struct Case {
        const char* what;
        int64_t total, paid;
        int64_t rounding, due;
    };
    const std::vector<Case> cases{
        {"7.75 paid 7.80", 775, 780, 5, 0},  {"10.23 paid 10.20", 1023, 1020, -3, 0},
        {"7.74 paid 7.70", 774, 770, -4, 0}, {"0.05 still owed asks the drawer for 0.10", 1005, 1000, 0, 5},
        {"paid exactly", 1000, 1000, 0, 0},  {"overpaid by more than the rounding", 1000, 1010, 0, -10},
    };
    for (const auto& c : cases) {
        const TicketMoney m = TicketMoney::ofSubtotal(c.total, {}, c.paid).afterCash();
        EXPECT_EQ(m.roundingCents, c.rounding) << c.what;
        EXPECT_EQ(m.dueCents, c.due) << c.what;
        EXPECT_EQ(m.totalCents + m.roundingCents - m.paidCents, m.dueCents) << c.what;
        EXPECT_EQ(m.covered(), c.due <= 0) << c.what;
    }
    // Without cash a cent short is owed.
    EXPECT_FALSE(TicketMoney::ofSubtotal(1023, {}, 1020).covered());
    EXPECT_TRUE(isCashName("Cash") && isCashName("CASH") && !isCashName("EFTPOS"));
    EXPECT_TRUE(roundsToCashStep("Cash") && !roundsToCashStep("CASH"));
}

TEST(TicketMoney, TendersAgainstWhatIsOwed) {
    struct Case {
        const char* what;
        int64_t due, tendered;
        TenderKind kind;
        int64_t booked, change, dueAfter;
        bool settles;
    };
    const std::vector<Case> cases{
        {"cash 50 on 42.30", 4230, 5000, TenderKind::Cash, 4230, 770, 0, true},
        {"cash 20 on 42.30", 4230, 2000, TenderKind::Cash, 2000, 0, 2230, false},
        {"exact cash", 4230, 4230, TenderKind::Cash, 4230, 0, 0, true},
        // The due rounds to ten cents, the drawer keeps it and gives the rest of the note back.
        {"7.75 from a 10 note", 775, 1000, TenderKind::Cash, 780, 220, 0, true},
        {"12.35 from a 20 note", 1235, 2000, TenderKind::Cash, 1240, 760, 0, true},
        {"0.45 from a 5 note", 45, 500, TenderKind::Cash, 50, 450, 0, true},
        {"7.74 from a 10 note", 774, 1000, TenderKind::Cash, 770, 230, 0, true},
        {"cash meets the rounded due", 1004, 1000, TenderKind::Cash, 1000, 0, 0, true},
        {"keyed to the cent, no coin back", 334, 334, TenderKind::Cash, 334, 0, 0, true},
        {"keyed to the cent, change rounded", 10, 258, TenderKind::Cash, 8, 250, 0, true},
        {"change never rounded past settling", 775, 1025, TenderKind::Cash, 775, 250, 0, true},
        {"cash just under the rounded due", 1006, 1000, TenderKind::Cash, 1000, 0, 6, false},
        {"0.04 left asks the drawer for nothing", 4, 0, TenderKind::Cash, 0, 0, 0, true},
        {"0.04 left is still owed by card", 4, 0, TenderKind::Exact, 0, 0, 4, false},
        {"a card is charged at most the due", 2230, 4230, TenderKind::Exact, 2230, 0, 0, true},
        {"a card part payment", 4230, 1000, TenderKind::Exact, 1000, 0, 3230, false},
        {"other type gives change to the cent", 1768, 2000, TenderKind::Change, 1768, 232, 0, true},
        {"nothing owed books nothing", 0, 500, TenderKind::Cash, 0, 500, 0, true},
        {"a stored type is not rounded", 775, 1000, TenderKind::Change, 775, 225, 0, true},
        {"overpaid ticket books nothing", -500, 500, TenderKind::Exact, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        const TenderOutcome t = tenderAgainst(c.due, c.tendered, c.kind);
        EXPECT_EQ(t.bookedCents, c.booked) << c.what;
        EXPECT_EQ(t.changeCents, c.change) << c.what;
        EXPECT_EQ(t.dueAfterCents, c.dueAfter) << c.what;
        EXPECT_EQ(t.settles, c.settles) << c.what;
    }
}

TEST(TicketMoney, PartsSplitAndFollowTheTenders) {
    EXPECT_EQ(splitCents(2000, 2), (std::vector<int64_t>{1000, 1000}));
    EXPECT_EQ(splitCents(770, 3), (std::vector<int64_t>{256, 256, 258}));
    EXPECT_EQ(splitCents(1000, 7), (std::vector<int64_t>{142, 142, 142, 142, 142, 142, 148}));

    // 20.00 in two, part 1 selected, 5.00 tendered: part 1 is not paid, it owes 15.00 with part 2.
    auto parts = partsOf({1000, 1000});
    parts[0].selected = true;
    parts = partsAfter(parts, 500, 1500);
    EXPECT_FALSE(parts[0].paid);
    EXPECT_EQ(centsOf(parts), (std::vector<int64_t>{500, 1000}));
    EXPECT_EQ(unpaidPartsCents(parts), 1500);

    // 7.70 in three, 5.00 on part 1: part 1 is paid, the rest of the due shared over the other two.
    parts = partsOf(splitCents(770, 3));
    parts[0].selected = true;
    parts = partsAfter(parts, 500, 270);
    EXPECT_TRUE(parts[0].paid);
    EXPECT_EQ(centsOf(parts), (std::vector<int64_t>{256, 135, 135}));
    parts[1].selected = true;
    parts = partsAfter(parts, 260, 10);
    EXPECT_TRUE(parts[1].paid);
    EXPECT_FALSE(parts[2].paid);
    EXPECT_EQ(parts[2].cents, 10);

    // A surcharge, discount or void changes the due: the unpaid parts follow it.
    parts = partsOf({1000, 1000});
    parts[0].paid = true;
    EXPECT_EQ(centsOf(partsFor(parts, 1200)), (std::vector<int64_t>{1000, 1200}));
    EXPECT_EQ(centsOf(partsFor(partsOf({1000, 1000}), 2200)), (std::vector<int64_t>{1100, 1100}));
    EXPECT_EQ(centsOf(partsFor(partsOf({1000, 1000}), 1827)), (std::vector<int64_t>{913, 914}));
    // Nothing owed: every part is paid.
    for (const auto& p : partsFor(partsOf({1000, 1000}), 0)) EXPECT_TRUE(p.paid);
    // Money owed with every part paid: the last one opens for it.
    auto allPaid = partsOf({1000, 1000});
    for (auto& p : allPaid) p.paid = true;
    allPaid = partsFor(allPaid, 500);
    EXPECT_FALSE(allPaid[1].paid);
    EXPECT_EQ(allPaid[1].cents, 500);
}

// Random tickets under random tenders, splits, adjustments and voids: the parts always add up to what is
// owed, the paid total is the sum of what was booked, and no tender books more than was owed.
TEST(TicketMoney, RandomSequencesKeepTheFiguresTogether) {
    std::mt19937 rng(75);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 400; ++round) {
        std::vector<AmountLine> lines;
        for (int i = pick(1, 6); i > 0; --i) {
            AmountLine l = line(pick(1, 9999) / 100.0, pick(0, 1) ? pick(1, 4) : pick(1, 30) / 10.0);
            if (pick(0, 3) == 0) l.rateOfDiscount = pick(0, 50);
            if (pick(0, 3) == 0) l.modifiers = {{pick(0, 300) / 100.0, pick(1, 3)}};
            lines.push_back(l);
        }
        TicketPercents pct;
        std::vector<int64_t> booked;
        std::vector<MoneyPart> parts;
        bool tookCash = false;
        auto money = [&]() {
            int64_t paid = 0;
            for (int64_t b : booked) paid += b;
            const TicketMoney m = TicketMoney::of(lines, pct, paid);
            return tookCash ? m.afterCash() : m;
        };
        for (int step = 0; step < 12; ++step) {
            const TicketMoney m = money();
            switch (pick(0, 4)) {
                case 0: {  // a tender, of the selected parts or a typed amount
                    if (m.dueCents <= 0) break;
                    if (!parts.empty()) parts[static_cast<size_t>(pick(0, static_cast<int>(parts.size()) - 1))].selected = true;
                    const auto kind = static_cast<TenderKind>(pick(0, 2));
                    const TenderOutcome t = tenderAgainst(m.dueCents, pick(1, static_cast<int>(m.dueCents) + 3000), kind);
                    // Cash books what the drawer keeps: the rounded due, or a keyed amount less change given
                    // in steps, less than a step above what is owed.
                    ASSERT_LT(t.bookedCents, m.dueCents + (kind == TenderKind::Cash ? kCashStepCents : 1));
                    ASSERT_GE(t.changeCents, 0);
                    booked.push_back(t.bookedCents);
                    tookCash = tookCash || kind == TenderKind::Cash;
                    // Once cash was taken, the model counts what is left within the rounding as settled.
                    const int64_t after = tookCash ? TicketMoney::ofSubtotal(t.dueAfterCents, {}, 0).afterCash().dueCents : t.dueAfterCents;
                    ASSERT_EQ(std::max<int64_t>(money().dueCents, 0), after);
                    parts = partsAfter(parts, t.bookedCents, t.dueAfterCents);
                    break;
                }
                case 1:  // split the due
                    if (m.dueCents > 0) parts = partsOf(splitCents(m.dueCents, pick(2, 7)));
                    break;
                case 2:  // an adjustment
                    pct = TicketPercents{static_cast<double>(pick(0, 15)), static_cast<double>(pick(0, 30)),
                                         static_cast<double>(pick(0, 10))};
                    parts = partsFor(parts, std::max<int64_t>(money().dueCents, 0));
                    break;
                case 3:  // a void
                    lines[static_cast<size_t>(pick(0, static_cast<int>(lines.size()) - 1))].voidItem = 1;
                    parts = partsFor(parts, std::max<int64_t>(money().dueCents, 0));
                    break;
                default:  // a price change
                    lines[static_cast<size_t>(pick(0, static_cast<int>(lines.size()) - 1))].tempRate = pick(1, 5000) / 100.0;
                    parts = partsFor(parts, std::max<int64_t>(money().dueCents, 0));
                    break;
            }
            const TicketMoney now = money();
            ASSERT_EQ(now.totalCents, now.subtotalCents + now.surchargeCents + now.gratuityCents - now.discountCents);
            if (!parts.empty()) {
                ASSERT_EQ(unpaidPartsCents(parts), std::max<int64_t>(now.dueCents, 0)) << "round " << round;
            }
        }
    }
}

}  // namespace
