/*
 * Runs whole terminals against one head over loopback sockets and checks what reaches whom:
 * relayed tickets, short numbers, catch-up after an outage, stale or unkeyed traffic, and the send
 * queue. Most tests link the terminals first, change a record on one and poll another with
 * waitUntil, since delivery is asynchronous. To cut a terminal off, a test points its endpoint
 * preference at a dead address and then closes the socket; putting the endpoint back lets it
 * reconnect. Where nothing should arrive, a fixed spin gives a wrong delivery time to show up.
 */
#include "ClusterFixture.h"

#include "sales/OrderModifierObject.h"
#include "sales/PaymentRecordObject.h"
#include "base/BaseSettings.h"
#include "cluster/ClusterSettings.h"
#include "data/DataSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Nothing listens there: attempts fail at once.
const std::string kNowhere = "ws://127.0.0.1:1";

TEST_F(ClusterTest, ATicketMadeOnOneTerminalReachesTheOthersAndNotItself) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    Terminal& c = add(3);
    ASSERT_TRUE(linkAll());
    const std::string id =
        a.createTicket({a.line(1, 2, {Terminal::modifier(11, "Oat milk", 0.5), Terminal::modifier(12, "Extra shot", 0.8)}), a.line(2, 1)});
    ASSERT_FALSE(id.empty());
    for (Terminal* t : {&b, &c}) {
        // The ticket, its lines and its modifiers are awaited together, as they may not land at
        // the same moment; two lines and the first line's two modifiers make the copy complete.
        ASSERT_TRUE(waitUntil([&]() {
            return t->hasTicket(id) && t->linesOf(id) == 2 && t->db().query<OrderModifierObject>().count() == 2;
        })) << "terminal "
            << t->terminalId;
        auto mine = a.data->tickets().getTicketById(id);
        auto theirs = t->data->tickets().getTicketById(id);
        EXPECT_EQ(theirs->subtotal, mine->subtotal);
        EXPECT_EQ(theirs->editedTerminal, 1);
        EXPECT_TRUE(waitUntil([&]() { return t->tableEvents > 0; }));  // the bus delivers from the event loop
    }
    // Time for an echo to come back, so that the zero below means none was sent and not just none
    // yet.
    spin(100);
    EXPECT_EQ(a.tableEvents, 0);  // nothing came back to the sender
    EXPECT_EQ(a.db().query<OrderModifierObject>().count(), 2);
}

TEST_F(ClusterTest, ShortNumbersComeFromTheHeadInTheOrderAsked) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    Terminal& c = add(3);
    ASSERT_TRUE(linkAll());
    a.pref->set(key::terminal_short_code, "A");  // a venue-wide number has no terminal code
    std::vector<std::string> got;
    // Each request is awaited before the next is made, which fixes the order. A asks first and
    // third and gets #1 and #3, so the counter is shared and not one for each terminal.
    for (Terminal* t : {&a, &b, &a, &c}) got.push_back(awaitTask(t->data->relay().getShortId()));
    EXPECT_EQ(got, (std::vector<std::string>{"#1", "#2", "#3", "#4"}));
}

TEST_F(ClusterTest, WithoutTheHeadAShortNumberFallsBackAndTheLateRequestIsNotSent) {
    ClusterTimings quick;
    quick.shortIdTimeout = 200;
    Terminal& a = add(1, quick);
    Terminal& b = add(2, quick);
    ASSERT_TRUE(linkAll());
    a.pref->set(key::terminal_short_code, "A");
    const std::string endpoint = a.pref->get(key::local_sync_endpoint);
    a.pref->set(key::local_sync_endpoint, kNowhere);  // the head is out of reach
    // Closed only after the endpoint was changed, so a reconnect attempt finds nobody there
    // instead of the head.
    a.link.closeSocket();
    EXPECT_EQ(awaitTask(a.data->relay().getShortId()), "#A1");  // this terminal's own counter
    a.pref->set(key::local_sync_endpoint, endpoint);
    ASSERT_TRUE(waitUntil([&]() { return a.link.isConnected(); }));
    // Gives a request still held by A time to go out after the reconnect; it would take #1, and B
    // below would get #2.
    spin(100);
    // The request given up on went nowhere: the head's next number is its first.
    EXPECT_EQ(awaitTask(b.data->relay().getShortId()), "#1");
}

TEST_F(ClusterTest, ATerminalThatWasAwayCatchesUpBothWays) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    Terminal& c = add(3);
    ASSERT_TRUE(linkAll());
    const std::string before = a.createTicket({a.line(1, 1)});
    ASSERT_TRUE(waitUntil([&]() { return c.hasTicket(before); }));

    const std::string endpoint = c.pref->get(key::local_sync_endpoint);
    c.pref->set(key::local_sync_endpoint, kNowhere);
    c.link.closeSocket();
    // The head has noticed the drop once two of three clients are left; only then is the ticket
    // made that C has to miss.
    ASSERT_TRUE(waitUntil([&]() { return head->clientCount() == 2; }));
    EXPECT_NE(c.pref->get(key::last_refresh), "0");
    spin(5);
    const std::string whileAway = a.createTicket({a.line(1, 3, {Terminal::modifier(11, "Oat milk", 0.5)}), a.line(2, 2)});
    const std::string madeOnC = c.createTicket({c.line(2, 4)});
    ASSERT_TRUE(waitUntil([&]() { return b.hasTicket(whileAway); }));
    // B has the new ticket, so the head has passed it on; the extra wait lets a wrong delivery to
    // C, or from C to A, show before the two checks.
    spin(100);
    EXPECT_FALSE(c.hasTicket(whileAway));
    EXPECT_FALSE(a.hasTicket(madeOnC));

    // The reconnect timer brings the link back; A answers C's "I_AM_AWAKE", C sends what it made.
    const std::string droppedAt = c.pref->get(key::last_refresh);
    c.pref->set(key::local_sync_endpoint, endpoint);
    ASSERT_TRUE(waitUntil([&]() { return c.link.isConnected(); }));
    ASSERT_TRUE(waitUntil([&]() { return c.hasTicket(whileAway) && c.linesOf(whileAway) == 2; }));
    // The one "Oat milk" of the ticket made while C was away; C's other two tickets carry no
    // modifiers.
    EXPECT_EQ(c.db().query<OrderModifierObject>().count(), 1);
    EXPECT_NE(droppedAt, "0");
    for (Terminal* t : {&a, &b})
        EXPECT_TRUE(waitUntil([&]() { return t->hasTicket(madeOnC) && t->linesOf(madeOnC) == 1; })) << t->terminalId;
}

TEST_F(ClusterTest, AStaleTicketFrameDoesNotOverwriteANewerTicket) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    ASSERT_TRUE(linkAll());
    const std::string id = a.createTicket({a.line(1, 1)});
    ASSERT_TRUE(waitUntil([&]() { return b.hasTicket(id); }));
    spin(60);  // the ticket's own relay has arrived

    // B pays the ticket; A, which has not heard yet, sends an older state of it.
    TicketsObject paid = *b.data->tickets().getTicketById(id);
    // Puts the stale states between the relayed one and the paid one: a ticket stamped 10000 is
    // paid at 11000, and A's states below say 10500. They are newer than what A first sent and
    // older only than B's row.
    const int64_t paidAt = paid.updateAt + 1000;
    paid.ticketStatus = "PAID";
    paid.updateAt = paidAt;
    // Stored on B without a relay call, so A keeps its unpaid state to send.
    ASSERT_TRUE(b.db().write([&]() { return b.db().putLocal(paid); }));
    for (const char* status : {"HOLD", "UNPAID"}) {
        TicketsObject stale = *a.data->tickets().getTicketById(id);
        stale.ticketStatus = status;
        stale.updateAt = paidAt - 500;
        ASSERT_TRUE(a.db().write([&]() { return a.db().putLocal(stale); }));
        a.data->relay().relayTicketToOtherPos(id);
    }
    // A frame sent after them marks when they have all been handled: the link keeps the order.
    PaymentRecordObject marker;
    marker.recordId = "marker";
    marker.ticketId = id;
    ASSERT_TRUE(a.db().write([&]() { return a.db().putLocal(marker); }));
    // The marker has to leave behind both ticket frames, so their relays get time to go first.
    spin(60);
    a.data->relay().relayPaymentRecordToOtherPos("marker");
    ASSERT_TRUE(waitUntil([&]() { return PaymentRecordObjectByIndex::getByRecordIdSync(b.db(), "marker").has_value(); }));
    auto kept = b.data->tickets().getTicketById(id);
    EXPECT_EQ(kept->ticketStatus, "PAID");
    EXPECT_EQ(kept->updateAt, paidAt);
}

TEST_F(ClusterTest, ATerminalWithAnotherKeyIsNeverLinked) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    ASSERT_TRUE(linkAll());
    // Capturing starts before the terminal with the other key exists, so its first attempt is in
    // the log too.
    LogCapture log;
    ClusterTimings quick;
    quick.shortIdTimeout = 300;
    Terminal& intruder = add(9, quick, ClusterKey::generate());
    intruder.pref->set(key::terminal_short_code, "X");
    intruder.link.loacSyncInit();
    intruder.link.tryConnectAgain();
    const std::string id = intruder.createTicket({intruder.line(1, 1)});
    // Its own counter and code: the head gives no number to a terminal it has not accepted.
    EXPECT_EQ(awaitTask(intruder.data->relay().getShortId()), "#X1");
    spin(300);  // several attempts
    EXPECT_FALSE(intruder.link.isConnected());
    EXPECT_EQ(head->clientCount(), 2);
    EXPECT_FALSE(b.hasTicket(id));
    EXPECT_FALSE(a.hasTicket(id));
    EXPECT_EQ(awaitTask(a.data->relay().getShortId()), "#1");  // the intruder's request took no number
    EXPECT_TRUE(log.contains(QStringLiteral("does not hold the venue key")));
    // The refusal may be logged, but the venue key's text must not appear with it.
    EXPECT_FALSE(log.contains(QString::fromStdString(key)));
}

TEST_F(ClusterTest, AHeadWithoutTheKeyGetsNothingFromATerminal) {
    auto otherPref = Pref::inMemory();
    // A key made for this head alone; the terminal below holds the fixture's.
    ASSERT_TRUE(ClusterKey::ensure(*otherPref));
    ClusterHeadServer::Options o;
    o.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free port, which port() reports once the server listens.
    o.port = 0;
    ClusterHeadServer impostor(*otherPref, clock, o);
    ASSERT_TRUE(impostor.initServer().ok());
    Terminal& a = add(1);
    a.pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(impostor.port()));
    // Started after the endpoint is set, so the first attempt already goes to this head.
    a.link.loacSyncInit();
    spin(400);
    EXPECT_FALSE(a.link.isConnected());
    EXPECT_EQ(impostor.clientCount(), 0);
}

TEST_F(ClusterTest, WithLocalSyncOffNothingIsSentWhateverTheLink) {
    Terminal& a = add(1);
    Terminal& b = add(2);
    ASSERT_TRUE(linkAll());
    // Switched off while the link is up, so a missing link cannot be what holds the ticket back.
    a.pref->set(key::LOCAL_SYNC, false);
    const std::string id = a.createTicket({a.line(1, 1)});
    spin(300);
    EXPECT_FALSE(b.hasTicket(id));
    // An empty queue shows that no frame is held for later, which the missing ticket alone would
    // not tell.
    EXPECT_EQ(a.link.queued(), 0u);
}

// Two bare links, no data service: what the queue does while the link is down.
TEST_F(ClusterTest, FramesQueuedWhileTheLinkIsDownGoOutInOrderAfterTheReconnect) {
    auto mkPref = [&]() {
        auto p = Pref::inMemory();
        p->set(key::LOCAL_SYNC, true);
        p->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(head->port()));
        p->set(key::CLUSTER_KEY, key);
        return p;
    };
    auto senderPref = mkPref();
    auto receiverPref = mkPref();
    ClusterLink::Options o;
    o.pace = std::chrono::milliseconds(1);
    o.maxHeld = 3;
    ClusterLink sender(*senderPref, o);
    ClusterLink receiver(*receiverPref, o);
    std::vector<int> seen;
    // A frame the head passes on without a record in it: record frames must hold records that pass their check.
    receiver.setHandler(
        "TABLE",
        [&](const Json& d) -> Status {
            // A frame without "n" is noted as -1, so it spoils the comparison below instead of
            // passing unseen.
            seen.push_back(d.value("n", -1));
            return {};
        },
        true);
    // The receiver links first, so someone is there when the sender's held frames go out.
    receiver.loacSyncInit();
    ASSERT_TRUE(waitUntil([&]() { return receiver.isConnected(); }));
    // The sender has not been started, so all five frames meet a closed link. The queue is full
    // after 3; then 4 pushes out 1 and 5 pushes out 2.
    for (int n = 1; n <= 5; ++n) sender.emitSocketDataForSlaves("TABLE", Json{{"n", n}});
    EXPECT_EQ(sender.queued(), 3u);  // the oldest two given up
    sender.loacSyncInit();
    ASSERT_TRUE(waitUntil([&]() { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5}));
    sender.emitSocketDataForSlaves("TABLE", Json{{"n", 6}});
    ASSERT_TRUE(waitUntil([&]() { return seen.size() == 4; }));
    EXPECT_EQ(seen.back(), 6);
}

TEST_F(ClusterTest, TheRelayQueueKeepsItsPaceBetweenFrames) {
    ClusterTimings paced;
    paced.pace = 200;
    Terminal& a = add(1, paced);
    Terminal& b = add(2);
    ASSERT_TRUE(linkAll());
    std::vector<qint64> arrivals;
    // Local to this test; it hides the clock that the head in an earlier test is given.
    QElapsedTimer clock;
    clock.start();
    b.link.setHandler(
        "TABLE",
        [&](const Json&) -> Status {
            arrivals.push_back(clock.elapsed());
            return {};
        },
        true);
    for (int n = 0; n < 4; ++n) a.link.emitSocketDataForSlaves("TABLE", Json{{"n", n}});
    ASSERT_TRUE(waitUntil([&]() { return arrivals.size() == 4; }));
    // Measured across all of them: one frame held up on the way shortens only the gap after it.
    EXPECT_GE(arrivals.back() - arrivals.front(), 450) << arrivals[1] - arrivals[0] << " " << arrivals[2] - arrivals[1];
}

}  // namespace
