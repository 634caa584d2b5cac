/*
 * Drives the payment screen through the ways of dividing a ticket: by money into parts, by moving
 * units to a second ticket, and by cutting one line into equal lines. The screen tests send a
 * ticket, open a screen state on it, script the answers of staff through prompts and host.answers,
 * and then read the result back from the store. Answers have to be in place before the press,
 * because the coroutine asks for them while QCoro::waitFor runs it. Sums that must balance are
 * compared in whole cents, so that binary fractions neither hide nor invent a difference.
 */
#include "PaymentScreenFixture.h"

#include "core/Money.h"
#include "data/CartAmounts.h"
#include "payments/NumberSelection.h"
#include "payments/PaymentRoutes.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Rounds each part to cents first and then adds integers: 3.33, 3.33 and 3.34 become 333 + 333 +
// 334 = 1000. Adding the doubles first would mix their representation errors into the sum.
int64_t partsCents(const std::vector<PaymentSplitModel>& parts) {
    int64_t sum = 0;
    for (const auto& p : parts) sum += toCents(p.splitted_value);
    return sum;
}

// Text and number are kept apart: "03" stays as typed while its number is 3, and twenty nines stay
// as text but give no number, since they exceed the largest int64_t, 9223372036854775807. The "<"
// key removes the last character and is accepted on empty text too, where it changes nothing.
TEST(NumberSelection, TypedTextAndItsNumber) {
    struct Case {
        std::vector<std::string> keys;
        std::string text;
        std::optional<int64_t> result;
    };
    for (const auto& c :
         std::vector<Case>{{{}, "", std::nullopt},
                           {{"0", "3"}, "03", 3},
                           {{"0"}, "0", 0},
                           {{"4", "<"}, "", std::nullopt},
                           {{"<"}, "", std::nullopt},
                           {{"1", "2", "<"}, "1", 1},
                           {{"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9"},
                            "99999999999999999999",
                            std::nullopt}}) {
        NumberSelection n;
        for (const auto& k : c.keys) EXPECT_TRUE(n.key(k));
        EXPECT_EQ(n.text(), c.text);
        EXPECT_EQ(n.result(), c.result) << c.text;
    }
    NumberSelection n;
    // Refused input returns false: there is no decimal point in a count, and "12" has to arrive as
    // two keys.
    EXPECT_FALSE(n.key("."));
    EXPECT_FALSE(n.key("12"));
}

// Parts that do not divide evenly still add up to the amount due, the remainder always on the last part.
TEST_F(PaymentScreenTest, SplitTenderPartsAddUpToTheDue) {
    struct Case {
        const char* name;
        std::vector<OrderModel> lines;
        int64_t parts;
    };
    std::vector<OrderModel> hundred;
    // Prices run from 1.07 to 2.06 and add up to 156.50. In seven parts, 15650 cents make six of
    // 2235 and a last one of 2240, so the remainder here is more than one cent.
    for (int i = 0; i < 100; ++i) hundred.push_back(line(1 + i % 3, 1, 1.07 + i * 0.01));
    const std::vector<Case> cases = {{"10.00 in 3", {line(1, 1, 10)}, 3},
                                     {"0.05 in 2", {line(1, 1, 0.05)}, 2},
                                     {"100 lines in 7", hundred, 7},
                                     {"99 parts", {line(1, 1, 1)}, 99}};
    for (const auto& c : cases) {
        const std::string id = sendTicket(c.lines);
        auto st = open(id);
        ScriptedPrompts prompts;
        st->setPrompts(&prompts);
        prompts.number = c.parts;
        // Empties the list after the ticket was sent and opened, so that the count below covers
        // the split alone.
        relay.frames.clear();
        QCoro::waitFor(st->pressPanelKey("splitTender"));
        const int64_t due = toCents(st->figures().due());
        // Within this loop the name hides the fixture's stored(id) helper.
        const auto stored = data->payments().getSplitPaymentRecords(id);
        // Ends the test on a wrong count, because front() and back() below need at least one part.
        ASSERT_EQ(stored.size(), static_cast<size_t>(c.parts)) << c.name;
        EXPECT_EQ(partsCents(stored), due) << c.name;
        EXPECT_EQ(toCents(stored.front().splitted_value), due / c.parts) << c.name;
        // The last part is the due less the truncated shares before it: 1000 - 333 * 2 = 334 for
        // 10.00 in 3, and 100 - 1 * 98 = 2 for 1.00 in 99.
        EXPECT_EQ(toCents(stored.back().splitted_value), due - due / c.parts * (c.parts - 1)) << c.name;
        EXPECT_EQ(st->splitPayments().size(), stored.size());
        test::spin(60);
        EXPECT_EQ(relay.count("PAYMENT_SPLIT"), 1) << c.name;
        st->dispose();
    }
}

// 12.00 first becomes three parts of 4.00. An unusable answer must leave those three in the store,
// so the old parts may go only once a valid count is known; the answer 2 then replaces them with
// two parts of 6.00.
TEST_F(PaymentScreenTest, SplitTenderAsksTheCountBeforeItDropsTheOldParts) {
    const std::string id = sendTicket({line(1, 1, 12)});
    auto st = open(id);
    ScriptedPrompts prompts;
    st->setPrompts(&prompts);
    prompts.number = 3;
    QCoro::waitFor(st->splitTender());
    ASSERT_EQ(data->payments().getSplitPaymentRecords(id).size(), 3u);
    struct Case {
        const char* name;
        std::optional<int64_t> answer;
        // Whether staff are told the allowed range. Closing the prompt is a quiet cancel, while 0,
        // 1 and 100 are answers outside 2 to 99.
        bool message;
    };
    for (const auto& c :
         std::vector<Case>{{"closed", std::nullopt, false}, {"zero", 0, true}, {"one", 1, true}, {"a hundred", 100, true}}) {
        prompts.number = c.answer;
        host.forms.clear();
        QCoro::waitFor(st->splitTender());
        EXPECT_EQ(data->payments().getSplitPaymentRecords(id).size(), 3u) << c.name << ": the parts stay";
        // Compared in both directions: a message after a plain close fails just like a missing
        // one. The empty() test comes first because back() needs an element.
        EXPECT_EQ(!host.forms.empty() && host.forms.back().text.find("from 2 to 99") != std::string::npos, c.message) << c.name;
    }
    prompts.number = 2;
    QCoro::waitFor(st->splitTender());
    EXPECT_EQ(data->payments().getSplitPaymentRecords(id).size(), 2u) << "a new count replaces unpaid parts";

    // Once a part is paid the split stands.
    st->toggleSplitPart(0);
    st->chooseCash();
    QCoro::waitFor(st->keypadOk());
    // A second screen state on the same ticket has to find the paid part in the store, not in what
    // the first screen remembers.
    auto again = open(id);
    again->setPrompts(&prompts);
    prompts.asked.clear();
    // 4 is within the range, so the refusal can come only from the part already paid.
    prompts.number = 4;
    QCoro::waitFor(again->splitTender());
    EXPECT_TRUE(host.saw("Ticket Payment Already Split and paid $ 6.0"));
    EXPECT_TRUE(prompts.asked.empty()) << "refused before the count is asked";
    EXPECT_EQ(data->payments().getSplitPaymentRecords(id).size(), 2u);
}

// Each part can be paid by any tender; the ticket closes with the last one.
TEST_F(PaymentScreenTest, TheLastPartClosesTheTicket) {
    useVerifone();
    const std::string id = sendTicket({line(1, 1, 10)});
    auto st = open(id);
    ScriptedPrompts prompts;
    st->setPrompts(&prompts);
    prompts.number = 3;
    QCoro::waitFor(st->splitTender());
    const std::vector<std::string> tenders = {"Cash", "EFTPOS", "Cash"};
    for (size_t i = 0; i < tenders.size(); ++i) {
        EXPECT_EQ(stored(id).ticketStatus, "UNPAID") << "before part " << i;
        // The approval is queued just before the card part. The cash parts must not reach the
        // terminal, which the single request counted at the end confirms.
        if (tenders[i] == "EFTPOS") terminal.outcomes.push_back(ScriptedTerminal::verifone(PaymentStatus::PAYMENT_SUCCESS));
        st->toggleSplitPart(i);
        QCoro::waitFor(st->paymentUpdate(tenders[i]));
        // Brings the payment just booked into the screen before the next part is toggled. After
        // the last part the ticket is settled, so no reload follows.
        if (i + 1 < tenders.size()) QCoro::waitFor(st->loadData());
    }
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
    // Cash parts are booked to the cent, 3.34 and not 3.30, or the records would not add up to
    // 10.00.
    EXPECT_EQ(recordAmounts(id), (std::vector<double>{3.33, 3.33, 3.34}));
    for (const auto& p : data->payments().getSplitPaymentRecords(id)) EXPECT_TRUE(p.paid);
    EXPECT_EQ(terminal.requests.size(), 1u);
    EXPECT_DOUBLE_EQ(terminal.requests[0].amount, 3.33);
}

// A part charged on the card whose booking never happened: the start-up recovery books the money once and
// the part with it, however often it runs.
TEST_F(PaymentScreenTest, ARecoveredCardPartIsBookedOnceWithItsPart) {
    const std::string id = sendTicket({line(1, 1, 10)});
    auto st = open(id);
    ScriptedPrompts prompts;
    st->setPrompts(&prompts);
    prompts.number = 3;
    QCoro::waitFor(st->splitTender());
    st->dispose();
    struct Case {
        const char* name;
        double amount;
        std::vector<bool> paid;
    };
    // The parts are 3.33, 3.33 and 3.34: a recovered 3.33 paid the first, then 6.67 the other two.
    for (const auto& c : std::vector<Case>{{"first part", 3.33, {true, false, false}}, {"the two others", 6.67, {true, true, true}}}) {
        // Both runs pass the same reference, so the second is a repeat that must succeed without
        // booking again. The cases share one ticket and their order matters: all three parts are
        // paid after 6.67 only because 3.33 has already paid the first.
        for (int run = 0; run < 2; ++run)
            ASSERT_TRUE(data->payments().updateFailedTicketPayment(c.amount, id, std::string("REF-") + c.name).ok());
        std::vector<bool> paid;
        for (const auto& p : data->payments().getSplitPaymentRecords(id)) paid.push_back(p.paid);
        EXPECT_EQ(paid, c.paid) << c.name;
    }
    EXPECT_EQ(recordAmounts(id), (std::vector<double>{3.33, 6.67})) << "each recovery booked once";
    EXPECT_EQ(stored(id).ticketStatus, "PAID");
}

TEST_F(PaymentScreenTest, SplitBillMovesTheSelectedUnitsWithTheirShareOfTheModifiers) {
    // 4 x 2.50 with a 1.00 modifier (once per line), and a 3.00 line.
    const std::string id = sendTicket({line(1, 4, 2.5, {modifier(11, "Oat milk", 1.0)}), line(2, 1, 3)});
    // The stored subtotal is 13.00 while the lines come to 14.00 (4 * 2.50 + 1.00 + 3.00). Both
    // are kept, so that the checks below can tell which of them the split follows.
    const int64_t before = toCents(stored(id).subtotal);
    const int64_t linesBefore = toCents(cartTotal(data->tickets().getTickets(id)));
    auto st = open(id);
    ASSERT_EQ(st->orderList().size(), 2u);
    // Finds the line of four by its count, as the order of the list is not assumed. The ids are
    // copied, since the split reloads the list they come from.
    const bool fourFirst = st->orderList()[0].count == 4;
    const std::string first = *st->orderList()[fourFirst ? 0 : 1].id;
    const std::string whole = *st->orderList()[fourFirst ? 1 : 0].id;
    st->selectOrder(first);  // one of the four
    st->selectOrder(whole);  // the whole 3.00 line
    // One of four units carries a quarter of the modifier: 2.50 + 0.25, plus the 3.00 line, is
    // 5.75. What stays is 3 * 2.50 + 0.75 = 8.25.
    EXPECT_EQ(st->selectedAmount(), "5.75");
    QCoro::waitFor(st->pressPanelKey("splitBill"));

    const auto opened = std::find(host.shown.begin(), host.shown.end(), routes::kPayment.toStdString());
    ASSERT_NE(opened, host.shown.end()) << "the new ticket's payment screen";
    // host.shown and host.args run in parallel, so the position of the route in one finds its
    // arguments in the other.
    const Json& args = host.args[static_cast<size_t>(opened - host.shown.begin())];
    EXPECT_EQ(args["split"], true);
    const std::string newId = args["ticketId"].get<std::string>();
    ASSERT_NE(newId, id);

    const auto sourceLines = data->tickets().getTickets(id);
    const auto newLines = data->tickets().getTickets(newId);
    ASSERT_EQ(sourceLines.size(), 1u);
    ASSERT_EQ(newLines.size(), 2u);
    EXPECT_DOUBLE_EQ(sourceLines[0].count, 3);
    ASSERT_EQ(sourceLines[0].modifiers.size(), 1u);
    EXPECT_DOUBLE_EQ(sourceLines[0].modifiers[0].price, 0.75);
    bool kept = false;
    for (const auto& l : newLines) kept = kept || l.id == whole;
    EXPECT_TRUE(kept) << "a line moved whole keeps its order id";
    // Not a cent appears or goes: the two tickets hold what the one held.
    EXPECT_EQ(toCents(stored(newId).subtotal), toCents(cartTotal(newLines)));
    EXPECT_EQ(toCents(stored(newId).subtotal), 575);
    // The source's stored subtotal follows its lines (the modifier it left out at sending included).
    EXPECT_EQ(toCents(stored(id).subtotal), linesBefore - 575);
    EXPECT_EQ(before, linesBefore - 100) << "stored without the modifier";
    EXPECT_EQ(toCents(cartTotal(sourceLines)) + toCents(cartTotal(newLines)), linesBefore);
    EXPECT_EQ(stored(newId).ticketStatus, stored(id).ticketStatus);
    EXPECT_TRUE(st->selection().empty()) << "the source screen reloaded";
    EXPECT_EQ(toCents(st->subTotal()), linesBefore - 575);
}

TEST_F(PaymentScreenTest, SplitBillRefusals) {
    const std::string id = sendTicket({line(1, 1, 4), line(2, 2, 3)});
    // A copy, so the void takes effect only through updateOrder. It leaves the two 3.00 units as
    // the live order, 6.00 in all.
    OrderObject v = linesOf(id)[0];
    v.voidItem = 1;
    ASSERT_TRUE(data->updates().updateOrder(v).ok());
    auto st = open(id);
    // Every live unit selected is the whole order, whatever the voided line.
    for (const auto& l : st->orderList())
        if (l.voidItem == 0)
            for (int i = 0; i < 2; ++i) st->selectOrder(*l.id);
    QCoro::waitFor(st->splitBillClicked());
    EXPECT_TRUE(host.saw("You cannot split whole orders"));
    // Still one unpaid ticket: the refusal came before a second one was created.
    EXPECT_EQ(data->tickets().getAllUnpaidTickets().size(), 1u);

    // Paid down so far that the selection costs more than is left.
    QCoro::waitFor(st->loadData());
    // Pays 5.00 of the live 6.00. A single 3.00 unit is not the whole order, so the first refusal
    // does not apply and the amount left has to stop the split.
    tender(*st, "5", "Cash");
    QCoro::waitFor(st->loadData());
    for (const auto& l : st->orderList())
        if (l.voidItem == 0) st->selectOrder(*l.id);  // one of the two 3.00 units, with 1.00 left to pay
    QCoro::waitFor(st->splitBillClicked());
    EXPECT_TRUE(host.saw("You have already paid more on this ticket"));
    EXPECT_EQ(data->tickets().getAllUnpaidTickets().size(), 1u);
}

// The count is divided and not the unit price: 2 units in 4 lines are 0.5 each, and every line
// costs 0.5 * 4.50 + 0.25 = 2.50, together the 10.00 of the original. A note of 0.10 in 3 gives
// 0.03, 0.03 and 0.04. Splitting into one is accepted here, unlike for split tender.
TEST_F(PaymentScreenTest, SplitItemMakesEqualLinesThatAddUpToTheLine) {
    struct Case {
        const char* name;
        OrderModel line;
        int64_t parts;
        std::vector<double> modifierPrices;  // per line, in order
        std::vector<double> notePrices;
    };
    OrderModel withNote = line(1, 1, 10);
    withNote.notePrice = 0.10;
    withNote.kitchenNote = "no sugar";
    const std::vector<Case> cases = {
        {"2 units with a 1.00 modifier in 4", line(1, 2, 4.5, {modifier(11, "Oat milk", 1.0)}), 4, {0.25, 0.25, 0.25, 0.25}, {0, 0, 0, 0}},
        {"10.00 with a 0.10 note in 3", withNote, 3, {}, {0.03, 0.03, 0.04}},
        {"into one", line(2, 3, 3), 1, {}, {0}},
    };
    for (const auto& c : cases) {
        const std::string id = sendTicket({c.line});
        const int64_t before = toCents(cartTotal(data->tickets().getTickets(id)));
        auto st = open(id);
        ScriptedPrompts prompts;
        st->setPrompts(&prompts);
        prompts.number = c.parts;
        host.answers["confirmAlert"] = answerWith(Json(true));
        st->selectOrder(*st->orderList()[0].id);
        QCoro::waitFor(st->pressPanelKey("splitItem"));
        auto lines = data->tickets().getTickets(id);
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.parts)) << c.name;
        EXPECT_EQ(toCents(cartTotal(lines)), before) << c.name;
        std::vector<double> notes, mods;
        // The order in the store is not relied on. Sorting puts the line with the extra cent last,
        // where the expected list has it; an unset note price sorts before any set one.
        std::sort(lines.begin(), lines.end(), [](const OrderModel& a, const OrderModel& b) { return a.notePrice < b.notePrice; });
        for (const auto& l : lines) {
            EXPECT_DOUBLE_EQ(l.count, c.line.count / static_cast<double>(c.parts)) << c.name;
            // The marker is expected even when a line is split into one. The first half of the
            // test keeps an unset note from being dereferenced.
            EXPECT_TRUE(l.kitchenNote && l.kitchenNote->ends_with("/-Splitted")) << c.name;
            notes.push_back(l.notePrice.value_or(0));
            for (const auto& m : l.modifiers) mods.push_back(m.price);
        }
        EXPECT_EQ(notes, c.notePrices) << c.name;
        EXPECT_EQ(mods, c.modifierPrices) << c.name;
        st->dispose();
    }
}

TEST_F(PaymentScreenTest, SplitItemRefusals) {
    const std::string id = sendTicket({line(1, 3, 2), line(2, 1, 3)});
    auto st = open(id);
    ScriptedPrompts prompts;
    st->setPrompts(&prompts);
    prompts.number = 3;
    host.answers["confirmAlert"] = answerWith(Json(true));
    for (const auto& l : st->orderList()) st->selectOrder(*l.id);
    QCoro::waitFor(st->splitOrder());
    EXPECT_TRUE(host.saw("You can only split one order at a time please select only one order to proceed"));
    EXPECT_EQ(data->tickets().getTickets(id).size(), 2u);

    // A line with a paid unit: splitting it would make that unit payable again.
    QCoro::waitFor(st->loadData());
    const std::string three = st->orderList()[0].count == 3 ? *st->orderList()[0].id : *st->orderList()[1].id;
    st->selectOrder(three);
    // 2.00 is the price of the one selected unit, so this pays that unit and leaves two of the
    // three open. The line can therefore be selected again after the reload.
    tender(*st, "2", "Cash");
    QCoro::waitFor(st->loadData());
    st->selectOrder(three);
    QCoro::waitFor(st->splitOrder());
    EXPECT_EQ(data->tickets().getTickets(id).size(), 2u);
    // The list is not cleared between the two attempts, so this covers both refusals.
    EXPECT_TRUE(prompts.asked.empty()) << "refused before the count is asked";
}

}  // namespace
