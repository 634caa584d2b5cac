// A sent line edited on one terminal reaches the others through the head as one stamped change, waiting
// once for the up-sync.
#include "ClusterFixture.h"

#include "sales/OrderObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<OrderObject> unsyncedLines(Terminal& t) {
    auto rows = t.data->upSync().getUnSyncOrders();
    EXPECT_TRUE(rows.ok());
    return rows.ok() ? *rows : std::vector<OrderObject>{};
}

TEST_F(ClusterTest, ASentLinesNewPriceReachesTheOtherTerminalAsOneChangeWaitingOnceForTheUpSync) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    ASSERT_TRUE(linkAll());
    const std::string id = a.createTicket({a.line(1, 2)});
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(waitUntil([&]() { return b.linesOf(id) == 1; }));
    const std::string orderId = a.data->tickets().getOrdersByTicketId(id).at(0).orderId;
    // The line's first upload is done.
    for (Terminal* t : {&a, &b}) {
        OrderObject sent = t->data->tickets().getOrdersByTicketId(id).at(0);
        sent.isSync = 1;
        ASSERT_TRUE(t->db().putLocal(sent).ok());
        ASSERT_TRUE(unsyncedLines(*t).empty());
    }

    ASSERT_TRUE(a.data->updates().changePrice(orderId, 5.5).ok());
    ASSERT_TRUE(waitUntil([&]() { return b.data->tickets().getOrdersByTicketId(id).at(0).tempRate == 5.5; }));
    const OrderObject mine = a.data->tickets().getOrdersByTicketId(id).at(0);
    const OrderObject theirs = b.data->tickets().getOrdersByTicketId(id).at(0);
    EXPECT_EQ(theirs.editedTerminal, 1);
    const std::vector<OrderObject> waiting = unsyncedLines(a);
    ASSERT_EQ(waiting.size(), 1u) << "one row waits for the up-sync";
    EXPECT_EQ(waiting[0].orderId, orderId);
    EXPECT_EQ(waiting[0].tempRate, 5.5);
    // The copy on the other terminal is the same change: the same transaction id, which the back office
    // confirms once.
    EXPECT_EQ(theirs.transId, mine.transId);
    EXPECT_EQ(theirs.updateAt, mine.updateAt);
}

}  // namespace
