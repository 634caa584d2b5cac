/*
 * Links one terminal to a test head that sends whatever frames it is given, and checks that
 * refused records change neither the store nor the link. The frames go out in one batch with a
 * good ticket last, whose arrival shows that the ones before it were dealt with.
 */
#include "ClusterFixture.h"

#include "cluster/ClusterSession.h"
#include "fakes/KeyedHead.h"
#include "sales/TicketsObject.h"

using namespace vorn;
using namespace vorn::test;

// A head that holds the key passes on a frame whose record fails the record check: the terminal drops that
// frame and keeps its link, so what comes behind it is not lost.
TEST(ClusterMemberCheck, AFrameThatFailsItsCheckIsDroppedAndTheLinkStaysUp) {
    auto keyPref = Pref::inMemory();
    const std::string key = *ClusterKey::ensure(*keyPref);
    KeyedHead head(*ClusterKey::secret(*keyPref));
    const quint16 port = head.listen();
    ASSERT_NE(port, 0);
    Terminal t(1, port, key);
    int downs = 0;
    // Declared after the terminal and so destroyed before it, which cuts the connection: a down
    // signal during the terminal's teardown no longer reaches the counter.
    QObject context;
    QObject::connect(&t.link, &ClusterLink::down, &context, [&downs] { ++downs; });
    t.link.loacSyncInit();
    ASSERT_TRUE(waitUntil([&]() { return t.link.isConnected() && head.linked(); }));

    const std::string own = t.createTicket({t.line(1, 1)});
    const Json stored = t.data->tickets().getTicketById(own)->toJson();
    auto ticket = [&](const std::string& ticketId, const Json& members) {
        Json j = stored;
        j["ticket_id"] = ticketId;
        // Given members replace the stored ones, so B-2 differs from a good ticket only in its id
        // and its paid amount.
        for (const auto& [k, v] : members.items()) j[k] = v;
        return ClusterSession::body("TICKET", j);
    };
    const std::vector<std::string> frames = {
        ticket("B-1", {{"subtotal", 1e308}}),          ticket("B-2", {{"paid", -0.01}}), ticket(std::string("B-3\x01", 4), Json::object()),
        ClusterSession::body("TICKET", Json::array()), ticket("G-1", Json::object()),
    };
    for (const std::string& f : frames) ASSERT_TRUE(head.send(f));
    EXPECT_TRUE(waitUntil([&]() { return t.hasTicket("G-1"); }));
    for (const char* refused : {"B-1", "B-2", "B-3"}) EXPECT_FALSE(t.hasTicket(refused)) << refused;
    EXPECT_TRUE(t.link.isConnected());
    EXPECT_EQ(downs, 0);
    // A quick drop and reconnect would also leave the link up, but would raise this count.
    EXPECT_EQ(head.connections, 1);
}
