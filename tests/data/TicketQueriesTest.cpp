/*
 * Pins down which tickets and cart lines the read queries return, and in what order. Most tests
 * write rows straight into the store with putLocal, bypassing the code that normally builds
 * tickets, then read them back through data->tickets(). Results are reduced to ticket ids and
 * compared as ordered lists, so a changed sort order fails just as a wrong filter does. The watch
 * test instead changes data through create and data->updates(), then waits for the callbacks.
 */
#include "DataFixture.h"

#include "sales/OrderModifierObject.h"
#include "venue/CustomerObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class TicketQueries : public DataTest {
protected:
    // Stores one ticket and returns a copy, so a test can set further fields and save it again
    // under the same ticketId. Creation, update and payment share one time, so these tests do not
    // show which of the three a query filters or sorts on. The check is EXPECT_TRUE because
    // GoogleTest's ASSERT macros need a function returning void.
    TicketsObject put(const std::string& id, const std::string& status, const std::string& type = "dining", int64_t table = 1,
                      int64_t at = kNow) {
        TicketsObject t;
        t.ticketId = id;
        t.ticketStatus = status;
        t.ticketType = type;
        t.tableId = table;
        t.terminalId = kTerminal;
        t.createAt = t.updateAt = at;
        t.payAt = at;
        EXPECT_TRUE(db().putLocal(t).ok());
        return t;
    }
    std::vector<std::string> ids(const std::vector<TicketsObject>& ts) {
        std::vector<std::string> out;
        for (const auto& t : ts) out.push_back(t.ticketId);
        return out;
    }
    using Ids = std::vector<std::string>;
};

TEST_F(TicketQueries, CartLinesKeepEveryStoredLineInOrder) {
    PriceTagObject tag;
    tag.id = 5;
    tag.tagName = "Happy hour";
    ASSERT_TRUE(db().putLocal(tag).ok());
    auto made =
        create(ticket({line(1, 1, 4.5, {modifier(11, "Oat milk", 0.5)}), line(2, 2, 3.0, {modifier(12, "Jam", 0.4)}), line(3, 1, 3.5)}));
    ASSERT_TRUE(made.ok());
    auto stored = linesOf(*made);
    // Three lines, three cases: the first gets a tag, the second will lose its product, the third
    // is voided but must still be returned.
    stored[0].tagId = 5;
    stored[2].voidItem = 1;
    stored[2].voidReason = "spilt";
    for (auto& o : stored) ASSERT_TRUE(db().putLocal(o).ok());
    // The croissant leaves the catalogue: its line still counts on the ticket.
    ASSERT_TRUE(db().remove<ProductObject>(2).ok());

    auto lines = data->tickets().getTickets(*made);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].menu.name, "Flat white");
    ASSERT_TRUE(lines[0].tag.has_value());
    EXPECT_EQ(lines[0].tag->tagName, "Happy hour");
    EXPECT_EQ(lines[1].menu.id, 2);
    EXPECT_EQ(lines[1].menu.name, "Unknown product");
    // 2 x 3.0 = 6.0: the price comes from the stored line, so it survives the loss of the product,
    // and the 0.4 for the jam is not part of get().
    EXPECT_DOUBLE_EQ(lines[1].get(), 6.0);
    ASSERT_EQ(lines[1].modifiers.size(), 1u);
    EXPECT_EQ(lines[1].modifiers[0].name, "Jam");
    EXPECT_FALSE(lines[1].tag.has_value());
    EXPECT_EQ(lines[1].refund, 0);
    EXPECT_EQ(lines[2].voidItem, 1);
    EXPECT_EQ(lines[2].voidReason, "spilt");
    EXPECT_EQ(lines[0].modifiers[0].ordermodifierId, db().query<OrderModifierObject>().findFirst()->ordermodifierId);

    auto single = data->tickets().getOrderById(stored[1].orderId);
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->menu.name, "Unknown product");
    // This same line has the jam modifier in getTickets above; the lookup of a single line returns
    // it without modifiers.
    EXPECT_TRUE(single->modifiers.empty());
    EXPECT_FALSE(data->tickets().getOrderById("missing").has_value());
    EXPECT_TRUE(data->tickets().getTickets("no-such-ticket").empty());
    // The voided line is counted too.
    EXPECT_EQ(data->tickets().getAllOrdersCount(), 3);
    EXPECT_EQ(data->tickets().getAllTicketCount(), 1);
}

TEST_F(TicketQueries, OpenTicketListsTakeHeldTicketsOfTheirTableAndType) {
    put("A", "UNPAID", "dining", 1, kNow + 30);
    put("B", "HOLD", "dining", 2, kNow + 10);
    put("C", "HOLD", "takeout", 1, kNow + 20);
    put("D", "PAID", "dining", 1, kNow + 40);
    auto& q = data->tickets();
    // Newest first: A at +30, then C at +20. The table alone decides, so the takeout ticket
    // belongs here, and HOLD counts as open.
    EXPECT_EQ(ids(q.getUnpaidTicketsbyTable(1)), (Ids{"A", "C"}));
    // This list runs the other way, oldest first: B at +10 before A at +30.
    EXPECT_EQ(ids(q.getAllUnpaidTicketsType("dining")), (Ids{"B", "A"}));
    EXPECT_EQ(ids(q.getAllUnpaidTickets()), (Ids{"A", "C", "B"}));
}

TEST_F(TicketQueries, PaidTicketSearch) {
    CustomerObject ada;
    ada.customerId = "c-ada";
    ada.name = "Ada Lovelace";
    ada.email = "ada@example.org";
    ada.tel = "0123";
    // Same name, email and phone as the live customer, so only isDelete can keep this one out of a
    // text match.
    CustomerObject gone = ada;
    gone.customerId = "c-gone";
    gone.isDelete = 1;
    ASSERT_TRUE(db().putLocal(ada).ok());
    ASSERT_TRUE(db().putLocal(gone).ok());
    put("P1", "PAID", "dining", 1, kNow);
    auto later = put("L1", "LATER", "dining", 1, kNow + 10);
    later.customerId = "c-ada";
    ASSERT_TRUE(db().putLocal(later).ok());
    put("V1", "VOID", "dining", 1, kNow + 20);
    put("R1", "REFUND", "dining", 1, kNow + 30);
    auto oldGone = put("P2", "PAID", "dining", 1, kNow + 40);
    oldGone.customerId = "c-gone";
    ASSERT_TRUE(db().putLocal(oldGone).ok());
    put("P3", "PAID", "dining", 1, kNow + 1000);  // outside the range
    put("U1", "UNPAID", "dining", 1, kNow + 5);   // open: never in a paid list

    struct Case {
        const char* what;
        std::string customer, ticketText;
        bool voided, refunded, paid;
        Ids expect;
    };
    // Expected ids run newest first, and both ends of the range count: P2 sits exactly at kNow +
    // 40 and P1 at kNow. A customer text that matches nobody gives an empty list, not an
    // unfiltered one. In the last case V1 and R1 also contain "1", but their flags are off.
    const Case cases[] = {
        {"paid flag: paid and later", "", "", false, false, true, {"P2", "L1", "P1"}},
        {"no flag: nothing, open tickets neither", "", "", false, false, false, {}},
        {"every flag", "", "", true, true, true, {"P2", "R1", "V1", "L1", "P1"}},
        {"void and refund", "", "", true, true, false, {"R1", "V1"}},
        {"customer text, case-free", "LOVELACE", "", true, true, true, {"L1"}},
        {"deleted customers do not match", "Ada", "", true, true, true, {"L1"}},
        {"no customer matches", "nobody", "", true, true, true, {}},
        {"ticket text", "", "1", false, false, true, {"L1", "P1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(data->tickets().getAllPaidTickets(kNow, kNow + 40, c.customer, c.ticketText, c.voided, c.refunded, c.paid)), c.expect)
            << c.what;
    // The customer text is matched against the email as well as the name.
    EXPECT_EQ(ids(data->tickets().getLaterTickets(kNow, kNow + 40, "ada@")), (Ids{"L1"}));
    EXPECT_EQ(ids(data->tickets().getLaterTicketsByCustomers("c-ada")), (Ids{"L1"}));
}

TEST_F(TicketQueries, OnlineAndTableSideLists) {
    auto withState = [&](TicketsObject t, std::optional<std::string> state) {
        t.order_state = std::move(state);
        EXPECT_TRUE(db().putLocal(t).ok());
    };
    withState(put("OOT-1", "UNPAID", "dining"), std::string());      // online dine-in, no state yet
    withState(put("W-2", "UNPAID", "UBER_DELIVERY"), std::nullopt);  // a delivery platform's order
    withState(put("W-3", "UNPAID", "dining"), std::nullopt);         // an ordinary dine-in ticket
    withState(put("OOT-4", "UNPAID", "dining"), std::string("ready"));
    withState(put("W-5", "UNPAID", "ONLINE_PICKUP"), std::nullopt);
    withState(put("OOT-6", "UNPAID", "ONLINE_ORDER", 1, kNow + 100000), std::nullopt);  // another day

    std::vector<std::string> types = {"ONLINE_ORDER", "ONLINE_PICKUP", "dining"};
    auto& q = data->tickets();
    // The upper bound comes first in these calls. W-2 is returned although its type is not in the
    // list passed in, while W-3 is left out although "dining" is.
    EXPECT_EQ(ids(q.getAcceptedTicketsByStatusNull(kNow + 10, kNow, types)), (Ids{"OOT-1", "W-2", "W-5"}));
    EXPECT_EQ(types.size(), 3u);  // the caller's list is left as it was
    EXPECT_EQ(ids(q.getAcceptedTicketsByStatus(kNow + 10, kNow, "ready", types)), (Ids{"OOT-4"}));

    put("TAB-9", "UNPAID");
    auto theirs = put("TAB-10", "UNPAID");
    // Differs from TAB-9 only in id and terminal, which shows that the list is limited to this
    // terminal's tickets.
    theirs.terminalId = 8;
    ASSERT_TRUE(db().putLocal(theirs).ok());
    put("TAB-11", "PAID");
    EXPECT_EQ(ids(q.getTableSideTickets()), (Ids{"TAB-9"}));
}

TEST_F(TicketQueries, DateRangesIncludeBothEnds) {
    put("start", "PAID", "dining", 1, kNow);
    put("end", "VOID", "dining", 1, kNow + 100);
    put("after", "PAID", "dining", 1, kNow + 101);
    auto other = put("other", "PAID", "dining", 1, kNow + 50);
    other.terminalId = 8;
    ASSERT_TRUE(db().putLocal(other).ok());
    auto& q = data->tickets();
    const std::vector<std::string> statuses = {"PAID", "VOID"};
    // The order here is not by time: "end" at +100 precedes "other" at +50, as they were stored.
    // Without a terminal, tickets of every terminal match.
    EXPECT_EQ(ids(q.filterTicketsByDate(kNow + 100, kNow, statuses, std::nullopt)), (Ids{"start", "end", "other"}));
    EXPECT_EQ(ids(q.filterTicketsByDate(kNow + 100, kNow, statuses, 8)), (Ids{"other"}));
    EXPECT_EQ(ids(q.filterTicketsByDateAllTickets(kNow + 100, kNow, {"VOID"})), (Ids{"end"}));
    // The upper bound falls exactly on "other", which must still be included.
    EXPECT_EQ(ids(q.filterTicketsByDateAllTicketsDeffered(kNow + 50, kNow, statuses)), (Ids{"start", "other"}));
}

TEST_F(TicketQueries, WatchesDeliverAfterCommittedChanges) {
    // The callbacks write to these locals by reference, so they are declared before the watch
    // handles and outlive them.
    int deliveries = 0;
    std::vector<std::string> last;
    auto unpaid = data->tickets().getunpaidTicketWatchQuery([&](std::vector<TicketsObject> ts) {
        ++deliveries;
        last = ids(ts);
    });
    auto made = create(ticket({line(1, 1, 4)}));
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(deliveries, 0);  // never inside the write
    ASSERT_TRUE(waitUntil([&]() { return deliveries > 0; }, 1000));
    EXPECT_EQ(last, Ids{*made});
    // Putting the ticket on hold keeps it in the open list.
    ASSERT_TRUE(data->updates().holdTicket(data->tickets().getTicketById(*made)->ticketId, std::nullopt).ok());
    // Reading the counter after the write relies on delivery being deferred; a callback run inside
    // holdTicket would already be counted and the wait below could time out.
    const int before = deliveries;
    ASSERT_TRUE(waitUntil([&]() { return deliveries > before; }, 1000));
    EXPECT_EQ(last, Ids{*made});

    std::vector<OrderObject> seen;
    auto lines =
        data->tickets().watchOrder(clock.nowMs() - 1000, clock.nowMs() + 1000, [&](std::vector<OrderObject> os) { seen = std::move(os); });
    ASSERT_TRUE(data->updates().changePrice(linesOf(*made)[0].orderId, 5).ok());
    ASSERT_TRUE(waitUntil([&]() { return !seen.empty(); }, 1000));
    // The line was created at 4, so 5 shows that the callback received the changed row.
    EXPECT_DOUBLE_EQ(seen[0].tempRate, 5);
}

}  // namespace
