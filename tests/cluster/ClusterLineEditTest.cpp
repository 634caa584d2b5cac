// A sent line edited on one terminal reaches the others through the head, and only the editing terminal
// uploads it.
#include "ClusterFixture.h"

#include "sales/OrderObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

size_t unsyncedLines(Terminal& t) {
    auto rows = t.data->getUnSyncOrders();
    EXPECT_TRUE(rows.ok());
    return rows.ok() ? rows->size() : 0;
}

TEST_F(ClusterTest, ASentLinesNewPriceReachesTheOtherTerminalAndIsUploadedOnceByItsEditor) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    ASSERT_TRUE(linkAll());
    const std::string id = a.createTicket({a.line(1, 2)});
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(waitUntil([&]() { return b.linesOf(id) == 1; }));
    const std::string orderId = a.data->getOrdersByTicketId(id).at(0).orderId;
    // The line's first upload is done on the terminal that made it.
    OrderObject sent = a.data->getOrdersByTicketId(id).at(0);
    sent.isSync = 1;
    ASSERT_TRUE(a.db().putLocal(sent).ok());
    ASSERT_EQ(unsyncedLines(a), 0u);
    ASSERT_EQ(unsyncedLines(b), 0u);

    ASSERT_TRUE(a.data->changePrice(orderId, 5.5).ok());
    ASSERT_TRUE(waitUntil([&]() { return b.data->getOrdersByTicketId(id).at(0).tempRate == 5.5; }));
    const OrderObject mine = a.data->getOrdersByTicketId(id).at(0);
    const OrderObject theirs = b.data->getOrdersByTicketId(id).at(0);
    EXPECT_EQ(theirs.transId, mine.transId);
    EXPECT_EQ(theirs.editedTerminal, 1);
    EXPECT_EQ(unsyncedLines(a), 1u) << "the editing terminal uploads the change";
    EXPECT_EQ(unsyncedLines(b), 0u) << "the receiving terminal does not upload it again";
}

}  // namespace
