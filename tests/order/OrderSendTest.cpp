// Sending and saving from the order session: by ticket type, the refusals, the unprinted question, the
// confirm of an editable sent line and the double tap.
#include <set>

#include "OrderFixture.h"
#include "deals/CustomerPromotions.h"
#include "sales/OrderModifierObject.h"
#include "venue/CustomerObject.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "order/OrderSettings.h"

namespace vorn::test {
namespace {

class OrderSend : public OrderTest {};

TEST_F(OrderSend, DineInStoresAnUnpaidTicketLeavesAndPrintsInTheKitchen) {
    open(dineIn(4));
    add(1);
    add(2);
    run(session->send());
    ASSERT_EQ(tickets().size(), 1u);
    const TicketsObject t = tickets()[0];
    EXPECT_EQ(t.ticketStatus, "UNPAID");
    EXPECT_EQ(t.ticketType, "dining");
    EXPECT_EQ(t.tableId, 4);
    EXPECT_EQ(t.guest, 2);
    EXPECT_EQ(t.createBy, 3);
    EXPECT_DOUBLE_EQ(t.subtotal, 7.5);
    EXPECT_EQ(linesOf(t.ticketId).size(), 2u);
    EXPECT_EQ(shell.steps, std::vector<std::string>{"leave"});
    EXPECT_EQ(print.kitchen, std::vector<std::string>{t.ticketId});
    // A lower bound, so that further ORDER frames do not break the test: the two lines account for
    // at least two.
    EXPECT_GE(relay.count("ORDER"), 2);
    ASSERT_FALSE(display.carts.empty());
    EXPECT_EQ(display.carts.front(), Json::array()) << "the send clears the customer display first";
    EXPECT_EQ(host.shown.front(), "showLoadingDialog");
}

// The leave hook destroys the session in the middle of its own send. The kitchen print comes after
// the leave, so it must work from what the send still holds and not from the session.
TEST_F(OrderSend, TheKitchenPrintFollowsEvenWhenTheScreenIsGoneAtOnce) {
    open(dineIn(4));
    add(1);
    shell.onLeave = [this] { session.reset(); };
    OrderSession* s = session.get();
    run(s->send());
    EXPECT_FALSE(session);
    ASSERT_EQ(tickets().size(), 1u);
    EXPECT_EQ(print.kitchen, std::vector<std::string>{tickets()[0].ticketId});
    EXPECT_FALSE(tickets()[0].locked_by) << "the screen's going released the lock";
}

TEST_F(OrderSend, ASecondSendWhileTheFirstRunsDoesNothing) {
    pref->set(key::LOCAL_SYNC, true);  // the short number is asked of the head: the first send waits
    open(dineIn(4));
    add(1);
    auto first = session->send();
    // Checked with nothing run in between: busy has to be set before the send first waits, or a
    // quick second tap would slip in and store the cart twice.
    EXPECT_TRUE(session->busy());
    run(session->send());
    EXPECT_FALSE(add(2)) << "the cart takes nothing while it is being stored";
    run(std::move(first));
    EXPECT_EQ(tickets().size(), 1u);
    EXPECT_EQ(print.kitchen.size(), 1u);
    EXPECT_EQ(linesOf(tickets()[0].ticketId).size(), 1u);
}

// A retail send does not leave the order screen: it opens a new ticket of the same type in its
// place, and the kitchen gets nothing.
TEST_F(OrderSend, RetailStoresAndOpensAFreshRetailTicketWithoutTheKitchen) {
    open(OrderParams::newTicket("retail", false));
    add(3);
    run(session->send());
    ASSERT_EQ(tickets().size(), 1u);
    EXPECT_EQ(tickets()[0].ticketType, "retail");
    EXPECT_EQ(shell.steps, std::vector<std::string>{"newOrder"});
    EXPECT_EQ(shell.orderArgs[0]["ticketType"], "retail");
    EXPECT_EQ(shell.orderArgs[0]["askPriceTag"], false);
    EXPECT_TRUE(print.kitchen.empty());
}

TEST_F(OrderSend, AnExistingTicketTakesTheNewLinesInAFreshBatch) {
    std::string id = storedTicket({line(1, 1, 4.5)});
    open(existing(id));
    add(2);
    add(3);
    run(session->send());
    EXPECT_EQ(tickets().size(), 1u);
    EXPECT_EQ(linesOf(id).size(), 3u);
    EXPECT_DOUBLE_EQ(data->tickets().getTicketById(id)->subtotal, 11.0);
    EXPECT_EQ(print.kitchen, std::vector<std::string>{id});
    // A set keeps distinct values. The stored line has one batch and the two added lines share
    // another, so three lines give two batches.
    std::set<std::string> batches;
    for (const auto& o : linesOf(id)) batches.insert(o.batch);
    EXPECT_EQ(batches.size(), 2u);
}

// prices has one entry for each line added to the cart; message is the refusal expected on
// sending.
struct ZeroCase {
    const char* name;
    std::vector<double> prices;
    const char* message;  // empty: stored
};

class ZeroValue : public OrderTest, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ZeroValue, IsRefusedWhenTheVenueSaysSo) {
    const ZeroCase& c = GetParam();
    pref->set(key::CAN_PROCESS_ZERO_ORDER, false);
    open();
    for (size_t i = 0; i < c.prices.size(); ++i) {
        // The product is made to ask for its price, with no sale price of its own, so that the
        // line takes the figure answered below. The edit and the answer are repeated for each
        // line, since each add asks again.
        editProduct(1, [&](ProductObject& p) {
            p.askprice = 1;
            p.salePrice = 0;
        });
        answer("AskPrice", Json{{"price", std::to_string(c.prices[i])}, {"quantity", ""}, {"weight", ""}});
        add(1);
    }
    run(session->send());
    if (std::string(c.message).empty()) {
        EXPECT_EQ(tickets().size(), 1u);
        return;
    }
    EXPECT_TRUE(host.saw(c.message));
    EXPECT_TRUE(tickets().empty());
    EXPECT_EQ(session->unorderedList().size(), c.prices.size()) << "nothing is lost";
    EXPECT_TRUE(shell.steps.empty());
}

// The two refusals differ by what is zero. One line at 0 makes the whole cart zero, while 0 and 2
// make a total of 2.00 that still holds a zero line, and the message names the item instead.
INSTANTIATE_TEST_SUITE_P(Cases, ZeroValue,
                         ::testing::Values(ZeroCase{"zeroTotal", {0}, "Sorry we cant process zero value order cart"},
                                           ZeroCase{"zeroLine", {0, 2}, "Sorry we cant process orders with zero value item"},
                                           ZeroCase{"priced", {2}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pager is asked for when both the general setting and the one for the ticket type are on. The
// second send runs on the same session, which shows that the cancelled one left it free and kept
// its line.
TEST_F(OrderSend, PagerCancelledMakesNoTicketAndTheScreenStays) {
    pref->set(key::PAGER_ON_POS, true);
    pref->set(key::pagerOnPos("takeout"), true);
    open();
    add(1);
    run(session->send());
    EXPECT_EQ(shell.pagerAsked, 1);
    EXPECT_TRUE(host.saw("Please enter the pager no"));
    EXPECT_TRUE(tickets().empty());
    EXPECT_EQ(session->unorderedList().size(), 1u);
    shell.pager = "42";
    run(session->send());
    ASSERT_EQ(tickets().size(), 1u);
    EXPECT_EQ(tickets()[0].pagerNo, "42");
}

// The session accepts lines for this type, but its send handles it in no way: nothing is stored
// and the screen does not move.
TEST_F(OrderSend, ATypeThatIsNotSentFromHereStoresNothing) {
    open(OrderParams::newTicket("ONLINE_ORDER", false));
    add(1);
    run(session->send());
    EXPECT_TRUE(tickets().empty());
    EXPECT_TRUE(shell.steps.empty());
}

struct UnprintedCase {
    const char* name;
    RouteResult answer;
    bool printed;
    bool left;
};

class UnprintedLines : public OrderTest, public ::testing::WithParamInterface<UnprintedCase> {};

// The stored line has never been printed and the cart adds nothing, so the send has no new work.
// It asks about the old line instead of leaving silently.
TEST_P(UnprintedLines, AreOfferedToTheKitchenWhenNothingNewIsSent) {
    const UnprintedCase& c = GetParam();
    std::string id = storedTicket({line(1, 1, 4.5)}, "dining");
    open(existing(id, "dining"));
    answer("confirmAlertThree", c.answer);
    run(session->send());
    EXPECT_TRUE(host.saw("Your order have unprinted items do you like to  send to kitchen?"));
    EXPECT_EQ(print.kitchen.size(), c.printed ? 1u : 0u);
    // The comparison gives a bool that is checked against left, so any other list of steps counts
    // as not having left.
    EXPECT_EQ(shell.steps == std::vector<std::string>{"leave"}, c.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnprintedLines,
                         ::testing::Values(UnprintedCase{"print", Json("SAVE_AND_PRINT"), true, true},
                                           UnprintedCase{"save", Json("SAVE"), false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// mayClose is what goBack returns. It is false in two unlike cases: the question was closed
// without an answer and the lines stay, or the order was sent and a ticket stored. Cancel alone
// drops the lines and returns true.
struct LeaveCase {
    const char* name;
    bool retail;
    RouteResult answer;
    bool mayClose;
    size_t tickets;
};

class LeaveQuestion : public OrderTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveQuestion, DecidesWhatHappensToTheUnsentLines) {
    const LeaveCase& c = GetParam();
    // Set in both directions, as the flavor is global and a row must not depend on what ran before
    // it.
    Config::setAppFlavor(c.retail ? Flavor::VORN_RETAIL : Flavor::VORN);
    open(c.retail ? OrderParams::newTicket("retail", false) : OrderParams::newTicket("takeout", false));
    add(1);
    answer("confirmAlert", c.answer);
    const bool mayClose = run(session->goBack());
    EXPECT_TRUE(host.saw(c.retail ? "Would you like to save this order?" : "Would you like to save this order and send to kitchen?"));
    EXPECT_EQ(mayClose, c.mayClose);
    EXPECT_EQ(tickets().size(), c.tickets);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaveQuestion,
                         ::testing::Values(LeaveCase{"closeIconStays", false, std::nullopt, false, 0},
                                           LeaveCase{"cancelDrops", false, Json(false), true, 0},
                                           LeaveCase{"confirmSends", false, Json(true), false, 1},
                                           LeaveCase{"retailConfirmSends", true, Json(true), false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Going back stores the total worked out from the lines, 2 x 4.50 = 9.00, over the outdated 1.00,
// even though nothing was added.
TEST_F(OrderSend, BackWithNothingNewSavesTheTotalAgain) {
    std::string id = storedTicket({line(1, 2, 4.5)});
    TicketsObject t = *data->tickets().getTicketById(id);
    t.subtotal = 1;  // out of date
    ASSERT_TRUE(db().putLocal(t).ok());
    // Marks the lines as printed. An unprinted line would bring up the kitchen question, and the
    // test expects no form at all.
    for (auto o : linesOf(id)) {
        o.kotPrint = 1;
        ASSERT_TRUE(db().putLocal(o).ok());
    }
    open(existing(id));
    EXPECT_TRUE(run(session->goBack()));
    EXPECT_DOUBLE_EQ(data->tickets().getTicketById(id)->subtotal, 9.0);
    EXPECT_TRUE(host.shown.empty()) << "everything printed: no question";
}

// A confirm updates the stored line in place: it keeps its orderId, gets a new transId and goes
// back to unsynced. Modifier rows are matched to the line, so one is added, one kept and one set
// to 0.
TEST_F(OrderSend, ConfirmingAnEditableSentLineKeepsItsIdAndReplacesItsModifierRows) {
    pref->set(key::SUBMITTED_ORDER_EDITABLE, true);
    std::string id = storedTicket({line(1, 1, 4.5, {modifier(301, "oat milk", 0.6), modifier(302, "extra shot", 0.8)})});
    const std::string orderId = linesOf(id)[0].orderId;
    const std::string transBefore = linesOf(id)[0].transId;
    open(existing(id));
    // Drops the frames sent while the ticket was set up, so that the counts at the end belong to
    // the confirms.
    relay.frames.clear();
    clock.advance(1000);

    session->sentLineTapped(orderId);
    ASSERT_TRUE(session->isOrderSelected(orderId));
    ModifiersObject syrup;
    syrup.id = 303;
    syrup.modifiersName = "syrup";
    syrup.price = 0.5;
    session->addModifier(syrup);
    // The oat milk leaves the line, as the panel's minus would take it; the shot and the syrup stay.
    auto* l = const_cast<OrderModel*>(session->selectedOrder());
    l->modifiers.erase(l->modifiers.begin());
    run(session->confirmClick());
    run(session->loadData(true));
    session->sentLineTapped(orderId);
    run(session->confirmClick());  // a second confirm changes nothing more

    const auto lines = linesOf(id);
    ASSERT_EQ(lines.size(), 1u) << "the line is never doubled";
    EXPECT_EQ(lines[0].orderId, orderId);
    EXPECT_EQ(lines[0].isSync, 0);
    EXPECT_NE(lines[0].transId, transBefore);
    auto rows = db().query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::orderId, orderId)).findAll();
    std::map<int64_t, int64_t> counts;
    for (const auto& r : rows) counts[r.modifierId] = r.modifierCount;
    // The row count matters as much as the zero below: counts[301] would create a 0 for a row that
    // does not exist, so three rows prove that the removed modifier still has one.
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(counts[301], 0) << "the removed modifier's row stays at 0 so every copy drops it";
    EXPECT_EQ(counts[302], 1);
    EXPECT_EQ(counts[303], 1);
    ASSERT_EQ(session->orderedList().size(), 1u);
    EXPECT_EQ(session->orderedList()[0].modifiers.size(), 2u);
    // 4.50 for the product, 0.80 for the extra shot and 0.50 for the syrup. The oat milk's 0.60 is
    // no longer counted.
    EXPECT_EQ(session->totalText(), "5.80");
    EXPECT_GE(relay.count("ORDER"), 1);
    EXPECT_GE(relay.count("ORDER_MODIFIER"), 3);
}

// The line is deleted after it was picked, so the session still holds it while the database does
// not. The confirm must notice this and not write the line back, and the panel stays open with the
// changes.
TEST_F(OrderSend, ConfirmingASentLineThatIsGoneStoresNothingAndKeepsThePanel) {
    pref->set(key::SUBMITTED_ORDER_EDITABLE, true);
    std::string id = storedTicket({line(1, 1, 4.5)});
    const std::string orderId = linesOf(id)[0].orderId;
    open(existing(id));
    session->sentLineTapped(orderId);
    ASSERT_TRUE(db().removeWhere<OrderObject>(store::q::eq(&OrderObject::orderId, orderId)).ok());
    run(session->confirmClick());
    EXPECT_TRUE(host.saw("This line is no longer on the ticket: its changes were not saved."));
    EXPECT_TRUE(session->isOrderSelected(orderId));
    EXPECT_TRUE(linesOf(id).empty());
}

// Each tap picks one more unit, and a tap past the last one starts again at none: a line of 3
// gives 1, 2, 3, 0. The quantities 3 and 0.5 show together as 4.
TEST_F(OrderSend, SentLinesArePickedUnitByUnitThenUnpicked) {
    std::string id = storedTicket({line(1, 3, 4.5), line(2, 0.5, 3.0)});
    open(existing(id));
    const std::string three = session->orderedList()[0].id.value();
    const std::string half = session->orderedList()[1].id.value();
    std::vector<int64_t> seen;
    for (int i = 0; i < 4; ++i) {
        session->sentLineTapped(three);
        seen.push_back(session->pickedCount(three));
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 0}));
    session->sentLineTapped(half);
    EXPECT_EQ(session->pickedCount(half), 0) << "a line below one unit is never picked";
    EXPECT_EQ(session->getTotalQuantity(), "4");
}

// The customer has 2 counted purchases of product 2, and one more makes 3, well below the rule's
// 10, so no reward comes into play. The session keeps the new count to itself until the send
// writes it to the customer.
TEST_F(OrderSend, LoyaltyCountsAreBookedOnceAtTheSave) {
    CustomerPromotions promo;
    promo.idd = 1;
    promo.rule_set = "2";
    promo.rule_count = 10;
    promo.result_set = "3";
    promo.enabled = true;
    promo.name = std::string("Croissant club");
    ASSERT_TRUE(db().putLocal(promo).ok());
    CustomerObject c;
    c.customerId = "C1";
    c.name = "Ann";
    c.cussstomerMapp = R"({"2": 2})";
    ASSERT_TRUE(db().putLocal(c).ok());
    NewTicket t = ticket({line(1, 1, 4.5)});
    t.customerId = "C1";
    auto id = create(t);
    ASSERT_TRUE(id.ok());
    clock.advance(5000);

    open(existing(*id, "takeout"));
    add(2);
    run(session->loadData(false));  // a reload meanwhile changes nothing
    // Compared as parsed JSON, so spacing does not matter here. The customer's stored value is
    // compared as text further down and has no blank after the colon.
    EXPECT_EQ(session->customerPromoMap(), Json::parse(R"({"2": 3})"));
    run(session->send());
    EXPECT_EQ(data->customers().getCustomerById(std::string("C1"))->cussstomerMapp, R"({"2":3})");

    // The next visit starts from what was booked, and a cancelled visit books nothing.
    open(existing(*id, "takeout"));
    add(2);
    // Cancels the question about unsent lines, so the added product is dropped. The count must
    // stay at 3 for the customer and for the next session, not become 4.
    answer("confirmAlert", Json(false));
    run(session->goBack());
    open(existing(*id, "takeout"));
    EXPECT_EQ(session->customerPromoMap(), Json::parse(R"({"2": 3})"));
    EXPECT_EQ(data->customers().getCustomerById(std::string("C1"))->cussstomerMapp, R"({"2":3})");
}

}  // namespace
}  // namespace vorn::test
