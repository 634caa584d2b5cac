/*
 * Checks what a change to a stored ticket, line or modifier leaves behind: the row itself, its
 * upload stamp, the frames relayed to other terminals, table reloads and kitchen jobs. The tests
 * start from one stored ticket made to look uploaded and last edited at terminal 99, call the
 * database controller as terminal 7, then read the rows back and look at what the recorders
 * caught. Time comes from a clock moved by hand, so a stamp can be compared exactly with the
 * moment of the change. The recorders add up over a test, so they are cleared just before a change
 * whose frames or reloads are counted.
 */
#include "support/PlantedTicket.h"
#include "DataFixture.h"

#include "sales/OrderModifierObject.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class TicketUpdates : public DataTest {
protected:
    // A failed ASSERT here ends the set-up, and GoogleTest then skips the test body, so the tests
    // can rely on id naming a stored ticket.
    void SetUp() override {
        DataTest::SetUp();
        auto made = create(ticket({line(1, 2, 4.5, {modifier(11, "Oat milk", 0.5)}), line(2, 1, 3)}));
        ASSERT_TRUE(made.ok());
        id = *made;
        // As after an upload, and as last changed elsewhere.
        TicketsObject t = *data->tickets().getTicketById(id);
        // These values are the opposite of what a local change writes: a stamp has to turn isSync
        // 1 into 0, replace the transId and turn terminal 99 into 7. Planting them makes a missing
        // stamp visible.
        t.isSync = 1;
        t.transId = "uploaded";
        t.editedTerminal = 99;
        t.terminalId = 99;
        t.customerId = "c-1";
        ASSERT_TRUE(plantTicket(*data, t).ok());
        for (auto o : linesOf(id)) {
            o.isSync = 1;
            o.transId = "uploaded";
            o.editedTerminal = 99;
            ASSERT_TRUE(db().putLocal(o).ok());
        }
        // The ticket has a single modifier, the oat milk on the first line, so findFirst can only
        // return that one.
        auto m = db().query<OrderModifierObject>().findFirst().value();
        m.isSync = 1;
        ASSERT_TRUE(db().putLocal(m).ok());
        // The spin comes before the clearing, so that relays and reloads still pending from the
        // writes above are not counted in a test.
        test::spin(60);
        relay.frames.clear();
        tables.reloads = 0;
        // Moves the time away from that of the creation; otherwise an updateAt equal to now would
        // prove nothing about the change under test.
        clock.advance(5000);
    }
    // Reads the database on each call, so it shows the current row. The ticket must exist, as the
    // optional is dereferenced unchecked.
    TicketsObject stored() { return *data->tickets().getTicketById(id); }
    std::string id;
};

TEST_F(TicketUpdates, TicketChangesStampRelayAndReload) {
    struct Case {
        const char* what;
        std::function<Status(DatabaseController&, const std::string&)> change;
        // True when the change must mark the ticket for upload under this terminal; false when
        // isSync and transId must stay as they were.
        bool stamped;
        // True when payAt takes the time of the change, false when it must keep its earlier value.
        bool payAtMoves;
        bool relayed;
        bool reloaded;
        std::function<void(const TicketsObject&)> check;
    };
    const std::vector<Case> cases = {
        {"params without totals",
         [](auto& d, auto& id) {
             return d.updates().adjustTicket(id, {10, "staff", 5, 2});
         },
         true, true, true, true,
         [](const TicketsObject& t) {
             // The ticket was stored with 12, which leaves the modifier out. The adjustment adds
             // up the lines again: 2 x 4.5 + 0.5 + 3 = 12.5.
             EXPECT_DOUBLE_EQ(t.subtotal, 12.5);  // that of its lines
             EXPECT_DOUBLE_EQ(t.discount, 10);
             EXPECT_EQ(t.discountReason, "staff");
             EXPECT_EQ(t.terminalId, 7);
         }},
        {"status", [](auto& d, auto& id) { return d.updates().holdTicket(d.tickets().getTicketById(id)->ticketId, std::nullopt); }, true,
         true, true, true,
         [](const TicketsObject& t) {
             EXPECT_EQ(t.ticketStatus, "HOLD");
             // Holding the ticket must not drop the customer planted in SetUp.
             EXPECT_EQ(t.customerId, "c-1");
         }},
        {"customer", [](auto& d, auto& id) { return d.updates().updateTicketCustomer("c-9", id); }, true, false, true, true,
         [](const TicketsObject& t) {
             EXPECT_EQ(t.customerId, "c-9");
             EXPECT_EQ(t.terminalId, 7);
         }},
        {"type, table and seats",
         [](auto& d, auto& id) { return d.updates().updateTicketTicketTypeAndTableIdAndSeatCount(4, 12, id, "dining"); }, true, false, true,
         true,
         [](const TicketsObject& t) {
             // The call takes seats, table, ticket and type, which is not the order in its name.
             // Seats 4 and table 12 differ so that a swap of the two would fail here.
             EXPECT_EQ(t.ticketType, "dining");
             EXPECT_EQ(t.tableId, 12);
             EXPECT_EQ(t.guest, 4);
         }},
        {"kitchen displays",
         [](auto& d, auto& id) {
             // A kitchen mark is relayed but is no change of the sale: the ticket keeps its
             // uploaded state and the tables are not reloaded.
             TicketsObject t = *d.tickets().getTicketById(id);
             t.writeKds = {"12"};
             t.subtotal = 1000;  // only the list is taken
             return d.updates().updateTicketNew(t);
         },
         false, false, true, false,
         [](const TicketsObject& t) {
             EXPECT_EQ(t.writeKds, rec::TextList{"12"});
             // It is 12 again, not 12.5, because the ticket is put back after each case, which
             // undoes the first case's recount.
             EXPECT_DOUBLE_EQ(t.subtotal, 12);
         }},
        {"merged", [](auto& d, auto& id) { return d.updates().mergedTicket(id); }, true, true, true, true,
         [](const TicketsObject& t) { EXPECT_EQ(t.ticketStatus, "MERGED"); }},
    };
    for (const auto& c : cases) {
        const TicketsObject before = stored();
        const int64_t at = clock.nowMs();
        relay.frames.clear();
        tables.reloads = 0;
        ASSERT_TRUE(c.change(*data, id).ok()) << c.what;
        const TicketsObject after = stored();
        if (c.stamped) {
            EXPECT_EQ(after.isSync, 0) << c.what;
            // rfind with position 0 matches only at the start, so this asks whether the transId
            // begins with the time of the change in milliseconds.
            EXPECT_EQ(after.transId->rfind(std::to_string(at), 0), 0u) << c.what << " " << *after.transId;
            EXPECT_EQ(after.editedTerminal, 7) << c.what;
            EXPECT_EQ(after.updateAt, at) << c.what;
        } else {
            EXPECT_EQ(after.isSync, before.isSync) << c.what;
            EXPECT_EQ(after.transId, before.transId) << c.what;
        }
        EXPECT_EQ(after.payAt, c.payAtMoves ? std::optional<int64_t>(at) : before.payAt) << c.what;
        // The spin must come before the two counts, which expect exactly one frame or reload, or
        // none.
        test::spin(60);
        EXPECT_EQ(relay.count("TICKET"), c.relayed ? 1 : 0) << c.what;
        EXPECT_EQ(tables.reloads, c.reloaded ? 1 : 0) << c.what;
        c.check(after);
        // Put it back for the next case, as after an upload.
        TicketsObject reset = before;
        ASSERT_TRUE(plantTicket(*data, reset).ok());
        // Gives the next case a time of its own, so updateAt, payAt and the transId prefix can
        // match only through that case's write.
        clock.advance(1000);
    }
}

TEST_F(TicketUpdates, ReSavingTicketClearsKitchenStateOnlyWithNewLines) {
    TicketsObject t = stored();
    t.writeKds = {"12", "13"};
    t.marked_as_complete_by_kds = true;
    ASSERT_TRUE(plantTicket(*data, t).ok());
    // The fifth argument holds the new lines. With none, the note is saved while both kitchen
    // marks and the customer stay.
    ASSERT_TRUE(data->updates().updateTicket("window seat", 3, std::nullopt, 2, {}, 5, 7, id, 42).ok());
    EXPECT_EQ(stored().writeKds.size(), 2u);
    EXPECT_EQ(stored().co_ref_note, "window seat");
    EXPECT_EQ(stored().customerId, "c-1");
    // One new line is enough to empty the list and reset the completed flag, since the kitchen has
    // work on this ticket again. The ticket then has 2 + 1 = 3 lines.
    ASSERT_TRUE(data->updates().updateTicket(std::nullopt, 3, std::nullopt, 2, {line(3, 1, 3.5)}, 5, 7, id, 42).ok());
    EXPECT_TRUE(stored().writeKds.empty());
    EXPECT_EQ(stored().marked_as_complete_by_kds, false);
    EXPECT_EQ(linesOf(id).size(), 3u);

    // Lines for a ticket this terminal does not have yet are kept all the same.
    ASSERT_TRUE(data->updates().updateTicket(std::nullopt, 3, std::nullopt, 1, {line(3, 1, 3.5)}, 5, 7, "elsewhere-1", 42).ok());
    EXPECT_EQ(linesOf("elsewhere-1").size(), 1u);
    EXPECT_FALSE(data->tickets().getTicketById("elsewhere-1").has_value());
}

// A screen that read the ticket open sends new lines after another terminal settled it: the lines would
// add to a ticket whose money is counted, so the send is refused and nothing is stored.
TEST_F(TicketUpdates, ASendToATicketSettledElsewhereIsRefused) {
    for (const char* status : {"UNPAID", "HOLD", "PAID", "VOID", "MERGED"}) {
        SCOPED_TRACE(status);
        TicketsObject t = stored();
        t.ticketStatus = std::string(status);
        ASSERT_TRUE(plantTicket(*data, t).ok());
        // Counted anew in each round, because the accepted sends add up: UNPAID takes the ticket
        // from 2 lines to 3 and HOLD to 4, then the three settled statuses must leave it at 4.
        const size_t before = linesOf(id).size();
        Status st = data->updates().updateTicket(std::nullopt, 3, std::nullopt, 2, {line(3, 1, 3.5)}, 5, 7, id, 42);
        const bool open = std::string(status) == "UNPAID" || std::string(status) == "HOLD";
        EXPECT_EQ(st.ok(), open);
        EXPECT_EQ(linesOf(id).size(), before + (open ? 1 : 0));
        if (!open) {
            EXPECT_EQ(st.error().code, Error::Code::Refused);
            EXPECT_EQ(stored().ticketStatus, status);
        }
    }
}

TEST_F(TicketUpdates, OnlineStateOfAnUnknownTicketIsReported) {
    // The task answers success even for an unknown ticket; the failure shows only in the message
    // the host receives.
    ASSERT_TRUE(awaitTask(data->updates().changeTicketStatus("nope", "ready")).ok());
    EXPECT_TRUE(host.saw("Ticket not found"));
    ASSERT_TRUE(awaitTask(data->updates().changeTicketStatus(id, "ready")).ok());
    // The new state goes into order_state, a field apart from ticketStatus.
    EXPECT_EQ(stored().order_state, "ready");
}

TEST_F(TicketUpdates, LineChangesStampAndRelayOnlyStoredLines) {
    auto lines = linesOf(id);
    // The order id is copied because the line leaves this ticket in the first case, after which
    // linesOf(id) no longer lists it.
    const std::string first = lines[0].orderId;
    struct Case {
        const char* what;
        std::function<Status()> change;
        int relayed;
        std::function<void(const OrderObject&)> check;
    };
    const std::vector<Case> cases = {
        {"moved", [&]() { return data->updates().changeOrder(first, "other-ticket"); }, 1,
         [](const OrderObject& o) { EXPECT_EQ(o.ticketId, "other-ticket"); }},
        {"price", [&]() { return data->updates().changePrice(first, 6.0); }, 1,
         [](const OrderObject& o) { EXPECT_DOUBLE_EQ(o.tempRate, 6); }},
        {"discount", [&]() { return data->updates().discountOrder(first, 25); }, 1,
         [](const OrderObject& o) { EXPECT_DOUBLE_EQ(o.rateOfDiscount, 25); }},
        {"discount of a cart line, sent twice",
         [&]() {
             // This case sends a whole line instead of an id and a value, and its one call must
             // put two ORDER frames on the relay.
             OrderModel l = *data->tickets().getOrderById(first);
             l.rateOfDiscount = 50;
             return data->updates().orderUpdateDiscount(l);
         },
         2, [](const OrderObject& o) { EXPECT_DOUBLE_EQ(o.rateOfDiscount, 50); }},
    };
    // The cases build on each other: nothing is put back, so the price and discounts are set on a
    // line that already belongs to other-ticket.
    for (const auto& c : cases) {
        relay.frames.clear();
        const int64_t at = clock.nowMs();
        ASSERT_TRUE(c.change().ok()) << c.what;
        auto o = data->tickets().getOrderByIdOrder(first).value();
        EXPECT_EQ(o.isSync, 0) << c.what;
        EXPECT_EQ(o.updateAt, at) << c.what;
        EXPECT_EQ(o.editedTerminal, 7) << c.what;
        EXPECT_NE(o.transId, "uploaded") << c.what;
        // Counted with no spin before it, so the frames must be out by the time the call returns.
        EXPECT_EQ(relay.count("ORDER"), c.relayed) << c.what;
        c.check(o);
        clock.advance(1000);
    }
    relay.frames.clear();
    // A line that is not stored is reported, not passed over as done.
    EXPECT_EQ(data->updates().changeOrder("missing", "x").error().code, Error::Code::NotFound);
    // A change without any order id is accepted and does nothing, unlike an id that is not found.
    EXPECT_TRUE(data->updates().changePrice(std::nullopt, 1).ok());
    EXPECT_EQ(data->updates().discountOrder("missing", 5).error().code, Error::Code::NotFound);
    EXPECT_TRUE(relay.frames.empty());
    EXPECT_EQ(data->tickets().getAllOrdersCount(), 2);
}

TEST_F(TicketUpdates, SplitRewritesAndModifierPrices) {
    // A split divides the modifier's price: the uploaded row must go up again.
    auto mod = db().query<OrderModifierObject>().findFirst().value();
    // Half of the planted 0.5, as when a line is split in two.
    ASSERT_TRUE(data->updates().updateOrderModifier(mod.ordermodifierId, 0.25).ok());
    auto changed = db().query<OrderModifierObject>().findFirst().value();
    EXPECT_DOUBLE_EQ(changed.price, 0.25);
    EXPECT_EQ(changed.isSync, 0);
    EXPECT_EQ(relay.count("ORDER_MODIFIER"), 1);

    // The line itself is rewritten whole under its database id.
    OrderObject voided = linesOf(id)[1];
    // The rewrite has to clear these three, so they are planted first. The model below is read
    // after this write and therefore comes from the voided row.
    voided.voidItem = 1;
    voided.paidcount = 1;
    voided.promoId = "p1";
    ASSERT_TRUE(db().putLocal(voided).ok());
    OrderModel l = data->tickets().getTickets(id)[1];
    l.count = 0.5;
    ASSERT_TRUE(data->updates().UpdateOrders(3, {l}, 7, id, 42).ok());
    auto rewritten = data->tickets().getOrderByIdOrder(voided.orderId).value();
    // The same database id, together with the count of 2 lines below, shows that the row was
    // overwritten and not added a second time.
    EXPECT_EQ(rewritten.id, voided.id);
    EXPECT_DOUBLE_EQ(rewritten.productCount, 0.5);
    EXPECT_EQ(rewritten.voidItem, 0);
    EXPECT_EQ(rewritten.kotPrint, 1);
    EXPECT_EQ(rewritten.paidcount, 0);
    EXPECT_FALSE(rewritten.promoId.has_value());
    EXPECT_EQ(rewritten.isSync, 0);
    EXPECT_EQ(data->tickets().getAllOrdersCount(), 2);

    // This line was never stored, so there is no row to rewrite. The call must fail instead of
    // inserting it.
    OrderModel unsaved = line(1, 1, 4);
    EXPECT_FALSE(data->updates().UpdateOrders(3, {unsaved}, 7, id, 42).ok());
    EXPECT_EQ(data->tickets().getAllOrdersCount(), 2);

    // The split's copies are new lines of the ticket: the back office must get them too.
    relay.frames.clear();
    OrderModel copy = data->tickets().getTickets(id)[0].withCount(1);
    ASSERT_TRUE(data->creation().createOrders(3, {copy, copy}, 7, id, 42).ok());
    auto lines = linesOf(id);
    ASSERT_EQ(lines.size(), 4u);
    // Both copies come from one model, yet each needs an order id of its own, different from the
    // original's and from the other copy's.
    EXPECT_NE(lines[2].orderId, lines[0].orderId);
    EXPECT_NE(lines[2].orderId, lines[3].orderId);
    EXPECT_EQ(lines[2].isSync, 0);
    EXPECT_EQ(lines[3].isSync, 0);
    // Each copy is relayed as the line followed by its modifier, before the next copy starts.
    EXPECT_EQ(relay.events(), (std::vector<std::string>{"ORDER", "ORDER_MODIFIER", "ORDER", "ORDER_MODIFIER"}));
}

TEST_F(TicketUpdates, BackOfficeReloadReplacesLinesByOrderId) {
    OrderObject fromServer = linesOf(id)[0];
    // A line from the back office carries no local database id, so only the order id can tie it to
    // the stored row.
    fromServer.id.reset();
    fromServer.productCount = 5;
    OrderObject added = fromServer;
    added.orderId = "server-line-1";
    RefreshTicket reply;
    reply.status = true;
    reply.orders = {fromServer, added};
    ASSERT_TRUE(data->updates().refreshTicket(reply).ok());
    auto lines = linesOf(id);
    // The known line is replaced and the new one added: 2 + 1 = 3. Both are relayed, with a single
    // table reload for the whole reply.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(data->tickets().getOrderByIdOrder(fromServer.orderId)->productCount, 5);
    EXPECT_EQ(relay.count("ORDER"), 2);
    EXPECT_EQ(tables.reloads, 1);

    // In training mode the same writes still succeed, but nothing may reach the other terminals.
    pref->set(key::TRAINING_MODE, true);
    relay.frames.clear();
    ASSERT_TRUE(data->updates().insertOrUpdateOrders({added}).ok());
    ASSERT_TRUE(data->updates().setOrderPrinted(data->tickets().getTickets(id)).ok());
    EXPECT_TRUE(relay.frames.empty());
}

TEST_F(TicketUpdates, TerminalIdThatIsNoNumberFailsAndWritesNothing) {
    pref->set(key::TERMINAL_ID, "front");
    EXPECT_FALSE(data->updates().adjustTicket(id, {1, std::nullopt, std::nullopt, std::nullopt}).ok());
    EXPECT_FALSE(data->updates().changePrice(linesOf(id)[0].orderId, 1).ok());
    // Still 12 and not the 12.5 a recount would give, so the adjustment failed before it stored
    // anything.
    EXPECT_DOUBLE_EQ(stored().subtotal, 12);
    EXPECT_DOUBLE_EQ(linesOf(id)[0].tempRate, 4.5);
}

TEST_F(TicketUpdates, UnprintedSweepWindowIsInMilliseconds) {
    const int64_t now = clock.nowMs();
    // Stores a bare line last changed agoMs before now; kot 1 marks it as already printed. A
    // failed ASSERT in here leaves only the lambda, not the test.
    auto put = [&](const std::string& orderId, const std::string& ticketId, int64_t agoMs, int64_t kot) {
        OrderObject o;
        o.orderId = orderId;
        o.ticketId = ticketId;
        o.transId = "t";
        o.kotPrint = kot;
        o.updateAt = now - agoMs;
        ASSERT_TRUE(db().putLocal(o).ok());
    };
    // The ticket made in SetUp: its lines changed now, so not yet due.
    put("a1", id, 10 * 60 * 1000, 0);
    // Two late lines of one ticket must give one entry, not two.
    put("a2", id, 20 * 60 * 1000, 0);
    put("b1", "ghost", 3 * 60 * 60 * 1000, 0);
    // One minute old is too recent and the six hours below are too old, while the three hours
    // above still count. These three differ only in age, as none of their tickets is stored.
    put("c1", "recent", 60 * 1000, 0);
    put("d1", "stale", 6 * 60 * 60 * 1000, 0);
    put("e1", "printed", 10 * 60 * 1000, 1);
    auto due = data->updates().getUnPrintedOrders();
    ASSERT_EQ(due.size(), 2u);
    ASSERT_TRUE(due[0].has_value());
    EXPECT_EQ(due[0]->ticketId, id);
    EXPECT_FALSE(due[1].has_value());  // its ticket is not stored
    EXPECT_TRUE(kitchen.jobs.empty());

    pref->set(key::AutoReTryForkitchenPrint, true);
    // With the retry setting on, the sweep itself queues the kitchen jobs, so its result is not
    // needed here. The ticket that is not stored gets a job too.
    data->updates().getUnPrintedOrders();
    EXPECT_EQ(kitchen.jobs, (std::vector<std::pair<std::string, bool>>{{id, true}, {"ghost", true}}));
}

}  // namespace
