// The keypad dialogs' states and the questions awaited through the shared dialogs.
#include <gtest/gtest.h>

#include "base/Dialogs.h"
#include "data/DataFixture.h"
#include "base/BaseSettings.h"
#include "base/Pref.h"
#include "order/OrderDialogs.h"
#include <QDateTime>
#include <QTimeZone>
#include "support/TestSupport.h"

namespace vorn::test {
namespace {

// The three arguments are the product's switches for asking at the till, 1 for on and 0 for off.
// The states under test read nothing else that would need a name or a price.
ProductObject flags(int64_t askprice, int64_t askqty, int64_t weight) {
    ProductObject p;
    p.id = 1;
    p.askprice = askprice;
    p.askqty = askqty;
    p.weight = weight;
    return p;
}

// The back key takes off the last character and does nothing on an empty text, so 9, back, back, 3
// gives 3. Keys such as x and Ok add nothing. A second point or leading zeros are kept, so whoever
// reads the text has to parse it with care.
TEST(KeypadText, AppendsWhatIsTypedAndChecksNothing) {
    struct Case {
        std::vector<std::string> keys;
        std::string text;
    };
    const Case cases[] = {
        {{"1", ".", ".", "5"}, "1..5"}, {{"0", "0", "7"}, "007"}, {{"<"}, ""}, {{"9", "<", "<", "3"}, "3"}, {{"4", "x", "Ok", "2"}, "42"},
    };
    for (const auto& c : cases) {
        KeypadText t;
        for (const auto& k : c.keys) t.press(k);
        EXPECT_EQ(t.text(), c.text);
    }
}

TEST(AskPriceState, ShowsTheFieldsTheProductAsksFor) {
    struct Case {
        ProductObject product;
        bool scale;
        bool price, quantity, weight, keypad, readWeight;
    };
    // The keypad appears when the price is the only field, as in the first row; a second field
    // takes it away. The button for reading the weight needs both a product that is weighed and a
    // scale, which is why the last row shows the weight field without it.
    const Case cases[] = {
        {flags(1, 0, 0), false, true, false, false, true, false},
        {flags(1, 1, 0), false, true, true, false, false, false},
        {flags(0, 1, 1), true, false, true, true, false, true},
        {flags(0, 0, 1), false, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        AskPriceState s(c.product, c.scale);
        EXPECT_EQ(s.showsPrice(), c.price);
        EXPECT_EQ(s.showsQuantity(), c.quantity);
        EXPECT_EQ(s.showsWeight(), c.weight);
        EXPECT_EQ(s.showsKeypad(), c.keypad);
        EXPECT_EQ(s.showsReadWeight(), c.readWeight);
    }
}

TEST(AskPriceState, KeypadWritesThePriceAndOkOnEmptyFieldsIsNoCancel) {
    AskPriceState s(flags(1, 1, 1), true);
    // Ok on empty fields gives an object with three empty texts. A caller can thus tell it from a
    // cancel, which gives no answer at all.
    EXPECT_EQ(s.result(), (Json{{"price", ""}, {"quantity", ""}, {"weight", ""}}));
    // The back key on the empty price changes nothing, and the keys after it go to the price
    // although the quantity and the weight are shown too.
    s.press("<");
    s.press("2");
    s.press(".");
    s.press("5");
    s.weightRead("0.75");
    EXPECT_EQ(s.result(), (Json{{"price", "2.5"}, {"quantity", ""}, {"weight", "0.75"}}));
}

// The listener hears the steps that change the count: notify makes it 1 and minus makes it 0.
// Setting 999 is silent, the refused plus is silent, and the last minus reports 998. The stepper
// is hidden at 0.
TEST(CountStepperState, StaysWithinZeroAndNineHundredNinetyNine) {
    std::vector<int64_t> heard;
    CountStepperState s([&](int64_t c) { heard.push_back(c); });
    EXPECT_FALSE(s.shown());
    EXPECT_FALSE(s.minus());
    EXPECT_TRUE(s.notify()) << "a notification at 0 counts one up";
    EXPECT_TRUE(s.shown());
    EXPECT_TRUE(s.minus());
    s.setCount(999);
    EXPECT_FALSE(s.plus());
    EXPECT_EQ(s.count(), 999);
    EXPECT_TRUE(s.minus());
    EXPECT_EQ(heard, (std::vector<int64_t>{1, 0, 998}));
}

TEST(NotePickUp, ReplacesTheEarlierSegmentAndTakesTheEmptyEntryAsNow) {
    // 21:55 in UTC: 20 minutes later is past ten, the empty entry keeps the present time.
    const QDateTime now(QDate(2025, 3, 4), QTime(21, 55), QTimeZone::utc());
    struct Case {
        std::string note, entry, expected;
    };
    // 21:55 plus 20 minutes is 22:15, written as 10 : 15 PM. An earlier pick-up segment is taken
    // out before the new one is added, so the note does not grow with each change. The bar marks
    // the segment, so a bar typed into the note is dropped and a|b becomes ab. An empty entry adds
    // no minutes and leaves a double space.
    const Case cases[] = {
        {"No onion", "20", "No onion| Pick-Up in 20 min - 10 : 15 PM|"},
        {"No onion| Pick-Up in 20 min - 10 : 15 PM|", "30", "No onion| Pick-Up in 30 min - 10 : 25 PM|"},
        {"", "", "| Pick-Up in  min - 09 : 55 PM|"},
        {"a|b", "10", "ab| Pick-Up in 10 min - 10 : 05 PM|"},
        {"x", "60", "x| Pick-Up in 60 min - 10 : 55 PM|"},
    };
    for (const auto& c : cases) EXPECT_EQ(withPickUp(c.note, c.entry, now), c.expected) << c.note << " / " << c.entry;
    // 11:50 plus 10 minutes crosses noon and must read 12 PM; below, five past midnight must read
    // 12 AM and not 0.
    const QDateTime noonish(QDate(2025, 3, 4), QTime(11, 50), QTimeZone::utc());
    EXPECT_EQ(withPickUp("", "10", noonish), "| Pick-Up in 10 min - 12 : 00 PM|");
    const QDateTime midnight(QDate(2025, 3, 4), QTime(0, 5), QTimeZone::utc());
    EXPECT_EQ(withPickUp("", "", midnight), "| Pick-Up in  min - 12 : 05 AM|");
}

// A missing, zero or negative price shows as an empty text. A whole number keeps one decimal, and
// 0.1 must not show the digits of its binary form.
TEST(NotePriceText, ShortestDecimalWithOneDecimalForWholeNumbers) {
    const std::pair<std::optional<double>, std::string> cases[] = {{std::nullopt, ""}, {0.0, ""},    {-1.0, ""},
                                                                   {2.0, "2.0"},       {2.5, "2.5"}, {0.1, "0.1"}};
    for (const auto& [price, text] : cases) EXPECT_EQ(notePriceText(price), text);
}

// The ticket sits at table 4 with 2 guests. Picking T5, whose last value is 1, offers a merge;
// picking T6, where it is 0, offers a move. The ticket's own table offers neither.
TEST(TableDialogState, OffersMoveOrMergeOnlyForATablePickedHere) {
    TableDialogState s(4, 2, true);
    s.setTables({{4, "T4", 4, 0}, {5, "T5", 6, 1}, {6, "T6", 0, 0}});
    EXPECT_EQ(s.tableText(), "Select Table");
    EXPECT_EQ(s.getGuestCount(), 4);
    EXPECT_FALSE(s.showsMove());
    EXPECT_FALSE(s.showsMerge());
    EXPECT_FALSE(s.pick(99)) << "a table that is not listed changes nothing";
    ASSERT_TRUE(s.pick(5));
    EXPECT_EQ(s.getGuestCount(), 6);
    // Two counts are kept apart: getGuestCount follows the seats of the picked table, here 6,
    // while guest is the number chosen for the ticket.
    EXPECT_EQ(s.guest(), 2) << "the guest count stays when another table is picked";
    EXPECT_TRUE(s.showsMerge());
    EXPECT_FALSE(s.showsMove());
    ASSERT_TRUE(s.pick(6));
    EXPECT_EQ(s.getGuestCount(), 1) << "a table of no seats still offers one";
    EXPECT_TRUE(s.showsMove());
    s.setGuest(1);
    EXPECT_EQ(s.result(false), (Json{{"tableId", 6}, {"guest", 1}, {"action", "update"}}));

    // The third argument is false for a ticket that is not stored yet. It has no guest count
    // either, and the result then carries a JSON null.
    TableDialogState newTicket(std::nullopt, std::nullopt, false);
    newTicket.setTables({{5, "T5", 6, 1}});
    ASSERT_TRUE(newTicket.pick(5));
    EXPECT_FALSE(newTicket.showsMerge()) << "a ticket not stored yet is never merged";
    EXPECT_EQ(newTicket.result(false)["guest"], Json());
}

TEST(OrderTypes, TheSwitchedOffTypesAreLeftOutInTheirOrder) {
    struct Case {
        std::vector<std::pair<const Setting<bool>*, bool>> set;
        std::vector<std::string> offered;
    };
    // Switching off takeout also removes PICKUP. Switching off tables removes dining, unless the
    // alternative table option is on, which brings it back in its usual place.
    const Case cases[] = {
        {{}, {"dining", "delivery", "bar", "takeout", "PICKUP"}},
        {{{&key::ENABLE_TAKEOUT, false}}, {"dining", "delivery", "bar"}},
        {{{&key::ENABLE_TABLE, false}}, {"delivery", "bar", "takeout", "PICKUP"}},
        {{{&key::ENABLE_TABLE, false}, {&key::alt_table_option, true}}, {"dining", "delivery", "bar", "takeout", "PICKUP"}},
        {{{&key::ENABLE_BAR, false}, {&key::ENABLE_DELIVERY, false}}, {"dining", "takeout", "PICKUP"}},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh settings, so what it does not set keeps its default and
        // nothing leaks in from the case before.
        auto pref = Pref::inMemory();
        for (const auto& [k, v] : c.set) pref->set(*k, v);
        EXPECT_EQ(offeredOrderTypes(*pref), c.offered);
    }
    EXPECT_EQ(orderTypeLabel("PICKUP"), "Pickup");
    EXPECT_EQ(orderTypeLabel("dining"), "Dining");
}

// The press without a target is refused but does not use up the one answer. After that the last
// pick counts, and once answered the state refuses further presses.
TEST(OrderMoveState, AnswersOnceAndOnlyWithATarget) {
    OrderMoveState s;
    EXPECT_FALSE(s.press());
    s.pick("T-1");
    s.pick("T-2");
    EXPECT_EQ(s.press(), (Json{{"ticketId", "T-2"}}));
    EXPECT_FALSE(s.press()) << "a second press while the first is answered";
}

TEST(OrderDialogs, AwaitTheirAnswersThroughTheNavigator) {
    Navigator nav;
    Dialogs dialogs{nav};
    AnsweringHost host{nav};
    nav.setHost(&host);
    OrderDialogs d(dialogs);
    // The host answers by dialog name. ChangeQuantityDialog is left out on purpose and so closes
    // without an answer.
    host.answers["SeatCount"] = answerWith(Json(3));
    host.answers["ChangePriceDialog"] = answerWith(Json("4.20"));
    host.answers["WeightDialog"] = answerWith(Json("heavy"));
    EXPECT_EQ(awaitTask(d.seatCount()), 3);
    EXPECT_EQ(awaitTask(d.changePrice()), "4.20");
    EXPECT_EQ(awaitTask(d.changeQuantity()), std::nullopt) << "closed: nothing";
    EXPECT_EQ(awaitTask(d.weigh()), std::nullopt) << "no number: nothing";
    EXPECT_EQ(host.shown, (std::vector<std::string>{"SeatCount", "ChangePriceDialog", "ChangeQuantityDialog", "WeightDialog"}));
    EXPECT_EQ(host.args[1]["dismissible"], false) << "a tap outside never closes the price keypad";
    // The host is declared after the navigator and is therefore destroyed first; detaching it
    // keeps the navigator from holding a pointer to it by then.
    nav.setHost(nullptr);
}

}  // namespace
}  // namespace vorn::test
