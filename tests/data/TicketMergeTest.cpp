/*
 * Merges two planted tickets through mergeTickets and reads the store back to see who owns the
 * lines, the sums and the sync marks. SetUp leaves tickets a and b looking already uploaded and
 * clears the relay and reload counts, so what a test finds afterwards comes from its own calls.
 * The first id passed is the target: its order in the list decides the outcome, not the age of the
 * ticket. Refused merges are checked for leaving both tickets as they were.
 */
#include "support/PlantedTicket.h"
#include "DataFixture.h"

#include "catalogue/ProductObject.h"
#include "sales/PaymentRecordObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Two open tickets on table 4, as uploaded earlier: A with two lines (12.0), B with one (3.5) and a payment.
class TicketMerge : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        a = open({line(1, 2, 4.5), line(2, 1, 3)}, 2);
        b = open({line(3, 1, 3.5)}, 3);
        // Only b carries money and a percentage, so a test can tell whether the target kept its
        // own values or took those of the other ticket.
        TicketsObject tb = *data->tickets().getTicketById(b);
        tb.paid = 2;
        tb.discount = 10;
        ASSERT_TRUE(plantTicket(*data, tb).ok());
        PaymentRecordObject paid;
        paid.recordId = "7-paid-on-b";
        paid.name = "Cash";
        paid.amount = 2;
        paid.ticketId = b;
        ASSERT_TRUE(db().putLocal(paid).ok());
        // Relays go out after the call that caused them, so the event loop has to run before the
        // frames are cleared; otherwise late ones would be counted in a test.
        test::spin(60);
        relay.frames.clear();
        tables.reloads = 0;
        clock.advance(5000);
    }
    std::string open(std::vector<OrderModel> cart, int64_t guests) {
        NewTicket t = ticket(std::move(cart), "dining");
        t.tableId = 4;
        t.guests = guests;
        // The guest count doubles as the short id, which gives the tickets the distinct ids #2 and
        // #3.
        t.shortId = "#" + std::to_string(guests);
        auto made = create(std::move(t));
        EXPECT_TRUE(made.ok());
        clock.advance(2000);  // past the duplicate check
        TicketsObject s = *data->tickets().getTicketById(*made);
        // Marks the ticket as already sent. A merge that rewrites it must set isSync back to 0 and
        // replace this transId, which is how the tests recognise a fresh write.
        s.isSync = 1;
        s.transId = "uploaded";
        EXPECT_TRUE(plantTicket(*data, s).ok());
        for (auto o : linesOf(*made)) {
            o.isSync = 1;
            o.transId = "uploaded";
            EXPECT_TRUE(db().putLocal(o).ok());
        }
        return *made;
    }
    TicketsObject stored(const std::string& id) { return *data->tickets().getTicketById(id); }
    std::string a, b;
};

TEST_F(TicketMerge, TheFirstTickedTicketTakesEveryLineAndTheSums) {
    // Ticked B then A: B is the target.
    ASSERT_TRUE(data->updates().mergeTickets({b, a}).ok());

    auto lines = linesOf(b);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(linesOf(a).empty());
    for (const auto& o : lines) {
        EXPECT_EQ(o.isSync, 0) << o.orderId;
        EXPECT_NE(o.transId, "uploaded") << o.orderId;
        EXPECT_EQ(o.editedTerminal, kTerminal);
        // Opening the two tickets moved the clock 2000 each and SetUp another 5000, so the merge
        // runs at kNow + 9000. Line b already owned gets this time too.
        EXPECT_EQ(o.updateAt, kNow + 5000 + 4000);
    }
    const TicketsObject target = stored(b);
    EXPECT_EQ(target.ticketStatus, "UNPAID");
    // 2 x 4.50 + 3.00 from a and 3.50 from b give 15.50.
    EXPECT_DOUBLE_EQ(target.subtotal, 15.5);
    EXPECT_DOUBLE_EQ(target.paid, 2);
    EXPECT_DOUBLE_EQ(target.discount, 10);  // its own percentages, now of the whole amount
    EXPECT_EQ(target.discountReason, "");
    // The target keeps its own 3 guests; the 2 of the other ticket are not added to make 5.
    EXPECT_EQ(target.guest, 3);
    EXPECT_EQ(target.isSync, 0);
    EXPECT_NE(target.transId, "uploaded");

    const TicketsObject merged = stored(a);
    EXPECT_EQ(merged.ticketStatus, "MERGED");
    EXPECT_DOUBLE_EQ(merged.subtotal, 0);
    EXPECT_DOUBLE_EQ(merged.paid, 0);
    EXPECT_EQ(merged.isSync, 0);

    // The table now shows one ticket, and the others hear of every change once it is stored.
    EXPECT_EQ(tables.reloads, 1);
    test::spin(80);
    // Three ORDER frames because the target's own line is sent along with the two moved ones, and
    // one TICKET frame for each of the two tickets.
    EXPECT_EQ(relay.count("ORDER"), 3);
    EXPECT_EQ(relay.count("TICKET"), 2);
}

TEST_F(TicketMerge, ALineWhoseProductHasGoneMovesToo) {
    auto product = db().get<ProductObject>(3).value();
    // Product 3 is the one on b's only line, so the merge has to move that line and count its 3.50
    // from what the line itself stores.
    ASSERT_TRUE(db().write([&]() -> Status { return db().remove<ProductObject>(product.id); }).ok());
    ASSERT_TRUE(data->updates().mergeTickets({a, b}).ok());
    EXPECT_EQ(linesOf(a).size(), 3u);
    EXPECT_TRUE(linesOf(b).empty());
    EXPECT_DOUBLE_EQ(stored(a).subtotal, 15.5);
}

TEST_F(TicketMerge, ASingleTicketKeepsItsTotalsAndIsStoredAgain) {
    ASSERT_TRUE(data->updates().mergeTickets({a}).ok());
    EXPECT_DOUBLE_EQ(stored(a).subtotal, 12);
    EXPECT_EQ(stored(a).ticketStatus, "UNPAID");
    for (const auto& o : linesOf(a)) EXPECT_EQ(o.isSync, 0);
    EXPECT_EQ(stored(b).ticketStatus, "UNPAID");
}

TEST_F(TicketMerge, NothingChangesWhenATicketIsMissingOrNoLongerOpen) {
    TicketsObject paid = stored(b);
    paid.ticketStatus = "PAID";
    ASSERT_TRUE(plantTicket(*data, paid).ok());
    struct Case {
        const char* what;
        std::vector<std::string> ids;
    };
    // In the first two cases the list starts with a, which is a valid target. The refusal
    // therefore has to come before anything of a is written, and its isSync still being 1 shows
    // that.
    for (const Case& c : std::vector<Case>{{"paid elsewhere", {a, b}}, {"unknown", {a, "nope"}}, {"none", {}}}) {
        EXPECT_FALSE(data->updates().mergeTickets(c.ids).ok()) << c.what;
        EXPECT_EQ(linesOf(a).size(), 2u) << c.what;
        EXPECT_EQ(linesOf(b).size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(stored(a).subtotal, 12) << c.what;
        EXPECT_EQ(stored(a).isSync, 1) << c.what;
    }
    test::spin(80);
    EXPECT_TRUE(relay.frames.empty());
}

}  // namespace
