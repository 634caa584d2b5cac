#include "ClusterFixture.h"

#include <QTimer>

#include "cluster/ClusterSession.h"
#include "record/JsonParse.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "support/HostilePeer.h"
#include "support/PeakMemory.h"

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// What may wait for one member, far below the program's limits: a flood then passes it within the peer's
// few seconds however slowly this build reads (a sanitizer build reads a fraction of what a release build
// does), and the loopback's own buffers of a few MiB stay well inside it. The head's budget is shared by
// the three members of these tests.
constexpr qint64 kTestBacklog = 16 * kMiB;

class ClusterHostileTest : public ClusterTest {
protected:
    void adjustHead(ClusterHeadServer::Options& o) override { o.maxQueuedBytes = 3 * kTestBacklog; }
    void SetUp() override {
        ClusterTest::SetUp();
        a = &add(1);
        b = &add(2);
        ASSERT_TRUE(linkAll());
        QObject::connect(&a->link, &ClusterLink::down, &context, [this] { ++downs; });
        QObject::connect(&b->link, &ClusterLink::down, &context, [this] { ++downs; });
    }
    QStringList args(const char* mode, bool withKey, double seconds = 3.0) {
        QStringList out{QStringLiteral("--port"),  QString::number(head->port()), QStringLiteral("--mode"),
                        QString::fromLatin1(mode), QStringLiteral("--seconds"),   QString::number(seconds)};
        if (withKey) out << QStringLiteral("--key") << QString::fromStdString(key);
        return out;
    }
    // The legitimate members still reach each other through the head, and neither lost its link.
    void expectHeadStillRelays() {
        const std::string id = a->createTicket({a->line(1, ++tickets)});  // a new cart each time
        EXPECT_TRUE(waitUntil([&]() { return b->hasTicket(id); }));
        EXPECT_EQ(head->clientCount(), 2);
        EXPECT_EQ(downs, 0);
    }

    Terminal* a = nullptr;
    Terminal* b = nullptr;
    QObject context;
    int downs = 0;
    int tickets = 0;
};

// A frame announced far beyond what the connection may send ends it on its header, before and after the
// key is proved; the head never gathers the payload.
TEST_F(ClusterHostileTest, AHugeFrameIsRefusedOnItsHeader) {
    for (bool withKey : {false, true}) {
        SCOPED_TRACE(withKey ? "after the proof" : "before the proof");
        QStringList big = args("bigframe", withKey);
        big << QStringLiteral("--length") << QString::number(1LL << 30) << QStringLiteral("--send") << QString::number(192 * kMiB);
        RawPeer peer(big);
        PeakMemory memory(400 * kMiB, [&] { peer.stop(); });
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        EXPECT_LT(r.value("sent", 0LL), 64 * kMiB) << rec::dumpJson(r);
        EXPECT_FALSE(r["closed"].is_null()) << rec::dumpJson(r);
        EXPECT_LT(memory.grown(), PeakMemory::bound(100 * kMiB));
        expectHeadStillRelays();
    }
}

// Qt answers pings by itself; a peer that pings without reading the answers is closed once they pile up.
TEST_F(ClusterHostileTest, APeerThatPingsAndNeverReadsIsClosed) {
    for (bool withKey : {false, true}) {
        SCOPED_TRACE(withKey ? "after the proof" : "before the proof");
        // The peer pings until the head ends the connection; its time only bounds a run that fails, so a
        // head that reads slowly (a loaded machine, a sanitizer build) still ends it first.
        QStringList pings = args("pings", withKey, 30.0);
        pings << QStringLiteral("--send") << QString::number(256 * kMiB);
        RawPeer peer(pings);
        PeakMemory memory(400 * kMiB, [&] { peer.stop(); });
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        EXPECT_FALSE(r["closed"].is_null()) << rec::dumpJson(r);
        EXPECT_LT(memory.grown(), PeakMemory::bound(100 * kMiB));
        expectHeadStillRelays();
    }
}

// A member that stops reading is dropped once what waits for it passes the limit; the others go on.
TEST_F(ClusterHostileTest, AMemberThatStopsReadingIsDropped) {
    RawPeer peer(args("mute", true, 8.0));
    ASSERT_TRUE(waitUntil([&]() { return peer.ready() && head->clientCount() == 3; }, 10000));
    PeakMemory memory(400 * kMiB, [&] { peer.stop(); });
    const Json big{{"text", std::string(512 * 1024, 'x')}};
    for (int i = 0; i < 600 && head->clientCount() == 3; ++i) {
        ASSERT_TRUE(a->link.sendDirect("CUSTOMER_DISPLAY_REFRESH", big));
        spin(5);
    }
    EXPECT_TRUE(waitUntil([&]() { return head->clientCount() == 2; }));
    // What may wait for one member and the frames in passage.
    EXPECT_LT(memory.grown(), PeakMemory::bound(150 * kMiB));
    Json r = peer.report();
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    expectHeadStillRelays();
}

// The same two floods from the other side: a terminal whose head address leads to a hostile server ends
// the link on the announced frame's header, and once the answers to pings it cannot deliver pile up.
TEST(ClusterHostileHead, ATerminalEndsTheLinkToAHeadThatFloodsIt) {
    struct Case {
        const char* mode;
        qint64 send;
        qint64 backlog;  // the link's limit
        qint64 bound;    // on this process's growth: what may wait to be written to the head, and the frames in passage
    };
    const qint64 limit = ClusterLink::Options{}.maxBacklogBytes;
    for (const Case& c : {Case{"bigframe", 192 * kMiB, kTestBacklog, 150 * kMiB}, Case{"pings", 256 * kMiB, kTestBacklog, 150 * kMiB},
                          // The program's own limit holds for what the link has read and the pongs it queued.
                          Case{"pings", 512 * kMiB, limit, limit + 8 * kMiB}}) {
        SCOPED_TRACE(std::string(c.mode) + " against a limit of " + std::to_string(c.backlog / kMiB) + " MiB");
        RawPeer peer({QStringLiteral("--serve"), QStringLiteral("--mode"), QString::fromLatin1(c.mode), QStringLiteral("--seconds"),
                      QStringLiteral("6"), QStringLiteral("--length"), QString::number(1LL << 30), QStringLiteral("--send"),
                      QString::number(c.send)});
        const quint16 port = peer.servingPort();
        ASSERT_NE(port, 0);
        auto pref = Pref::inMemory();
        ASSERT_TRUE(ClusterKey::ensure(*pref));
        pref->set(key::LOCAL_SYNC, true);
        pref->set(key::local_sync_endpoint, "ws://127.0.0.1:" + std::to_string(port));
        // Only the flood may end the link here, not the wait for the head's proof.
        ClusterLink::Options o;
        o.authTimeout = std::chrono::seconds(60);
        o.reconnect = std::chrono::seconds(60);
        o.maxBacklogBytes = c.backlog;
        ClusterLink link(*pref, o);
        PeakMemory memory(400 * kMiB, [&] { peer.stop(); });
        link.loacSyncInit();
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        EXPECT_FALSE(r["closed"].is_null()) << rec::dumpJson(r);
        if (std::string(c.mode) == "bigframe") {
            EXPECT_LT(r.value("sent", 0LL), 64 * kMiB) << rec::dumpJson(r);
        }
        EXPECT_LT(memory.grown(), PeakMemory::bound(c.bound));
        EXPECT_FALSE(link.isConnected());
    }
}

// Frames that pass the seal but not the members' reading: the head closes their sender with 1008 and
// passes none of them on, so no member is knocked off its link; it never throws.
TEST_F(ClusterHostileTest, AFrameNoMemberCouldOpenClosesItsSenderOnly) {
    std::string deep = "1";
    for (int i = 0; i < 600; ++i) deep = "[" + deep + "]";
    const std::vector<std::pair<const char*, std::string>> bodies = {
        {"repeated member in a short-number request", R"("event":"GET_ME_SHORT_ID","data":{"RequestedAt":1,"RequestedAt":2})"},
        {"nested 600 deep", R"("event":"GET_ME_SHORT_ID","data":{"RequestedAt":)" + deep + "}"},
        {"a second value behind a string", R"("event":"TICKET","data":{"ticketId":"T-1":"hidden"})"},
        {"a repeated member in a relayed frame", R"("event":"TICKET","data":{"ticketId":"T-1","ticketId":"T-2"})"},
        {"a literal running on", R"("event":"TICKET","data":nullx)"},
        {"no event name", R"("event":7,"data":{})"},
    };
    for (const auto& [what, body] : bodies) {
        SCOPED_TRACE(what);
        QStringList frame = args("frame", true, 2.0);
        frame << QStringLiteral("--body") << QString::fromStdString(body);
        RawPeer peer(frame);
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        EXPECT_EQ(r["closed"], 1008) << rec::dumpJson(r);
        expectHeadStillRelays();
    }
}

// A refused member whose close frame waits behind what it has yet to read, and that a loaded machine keeps
// from reading for longer than its grace, still reads why it was closed: the grace counts from when the
// frame has left.
TEST_F(ClusterHostileTest, ARefusedPeerThatReadsLateStillGetsItsCloseFrame) {
    QStringList late = args("frame", true, 20.0);
    late << QStringLiteral("--body") << QStringLiteral(R"("event":7,"data":{})") << QStringLiteral("--go") << QStringLiteral("--pause")
         << QStringLiteral("1.5");
    RawPeer peer(late);
    ASSERT_TRUE(waitUntil([&]() { return peer.ready() && head->clientCount() == 3; }, 10000));
    // More than the loopback's buffers take in, within the peer's share of the head's budget.
    const Json big{{"text", std::string(512 * 1024, 'x')}};
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(a->link.sendDirect("CUSTOMER_DISPLAY_REFRESH", big));
    // Relayed in order behind them: once the other member has it, all of it waits for the peer too.
    const std::string id = a->createTicket({a->line(1, ++tickets)});
    ASSERT_TRUE(waitUntil([&]() { return b->hasTicket(id); }));
    peer.go();
    Json r = peer.report();
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    EXPECT_EQ(r["closed"], 1008) << rec::dumpJson(r);
    expectHeadStillRelays();
}

// A flood of connections that never prove the key: only a bounded number from one address wait for their
// proof at any time, each new one taking the place of the oldest, and members still get in.
TEST_F(ClusterHostileTest, ConnectionsWaitingForTheProofAreBounded) {
    QStringList flood = args("flood", false);
    flood << QStringLiteral("--count") << QStringLiteral("100");
    RawPeer peer(flood);
    int most = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { most = std::max(most, head->pendingCount()); });
    watch.start(1);
    Json r = peer.report();
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    EXPECT_EQ(r.value("challenged", 0) + r.value("cut", 0), 100) << rec::dumpJson(r);
    EXPECT_LE(most, ClusterHeadServer::Options{}.maxPendingPerSource);
    EXPECT_TRUE(waitUntil([&]() { return head->pendingCount() == 0; }));
    expectHeadStillRelays();
    Terminal& c = add(3);
    c.link.loacSyncInit();
    EXPECT_TRUE(waitUntil([&]() { return c.link.isConnected() && head->clientCount() == 3; }));
}

// Strangers holding every place they can without the key, from one address or spread over many, each one
// the head ends replaced at once: a terminal with the key is still admitted every time it connects, and
// the head's memory stays small.
TEST_F(ClusterHostileTest, AKeyedMemberIsAdmittedWhileStrangersHoldEveryPlace) {
    struct Case {
        const char* what;
        int count, spread;
    };
    Terminal& member = add(3);
    for (const Case& c : {Case{"40 from one address", 40, 1}, Case{"80 from 40 addresses", 80, 40}}) {
        SCOPED_TRACE(c.what);
        QStringList hold = args("hold", false, 6.0);
        hold << QStringLiteral("--count") << QString::number(c.count) << QStringLiteral("--spread") << QString::number(c.spread);
        RawPeer peer(hold);
        ASSERT_TRUE(waitUntil([&]() { return peer.ready(); }, 10000));
        EXPECT_TRUE(waitUntil([&]() { return head->pendingCount() >= std::min({32, c.count, 4 * c.spread}) * 3 / 4; }));
        PeakMemory memory(400 * kMiB, [&] { peer.stop(); });
        int admitted = 0;
        for (int i = 0; i < 10; ++i) {
            member.link.loacSyncInit();
            if (waitUntil([&]() { return member.link.isConnected(); }, 3000)) ++admitted;
            member.link.closeSocket();
            waitUntil([&]() { return head->clientCount() == 2; });
        }
        EXPECT_EQ(admitted, 10);
        EXPECT_LE(head->pendingCount(), 32);
        EXPECT_LT(memory.grown(), PeakMemory::bound(64 * kMiB));
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        EXPECT_GE(r.value("opened", 0), c.count) << rec::dumpJson(r);
        expectHeadStillRelays();
    }
}

}  // namespace

// The head's budget for what waits to be written is one for all members: however many of them stop
// reading, the head's memory stays within it (at its own size, not the test's), each cut off past its share.
class ClusterBudgetTest : public ClusterTest {};

TEST_F(ClusterBudgetTest, MembersThatStopReadingShareOneBudget) {
    const qint64 budget = ClusterHeadServer::Options{}.maxQueuedBytes;
    Terminal& a = add(1);
    add(2);
    ASSERT_TRUE(linkAll());
    std::vector<std::unique_ptr<RawPeer>> mute;
    for (int i = 0; i < 4; ++i)
        mute.push_back(std::make_unique<RawPeer>(QStringList{QStringLiteral("--port"), QString::number(head->port()),
                                                             QStringLiteral("--mode"), QStringLiteral("mute"), QStringLiteral("--seconds"),
                                                             QStringLiteral("15"), QStringLiteral("--key"), QString::fromStdString(key)}));
    ASSERT_TRUE(waitUntil(
        [&]() {
            for (auto& p : mute)
                if (!p->ready()) return false;
            return head->clientCount() == 6;
        },
        10000));
    PeakMemory memory(600 * kMiB, [&] {
        for (auto& p : mute) p->stop();
    });
    const Json big{{"text", std::string(512 * 1024, 'x')}};
    for (int i = 0; i < 2000 && head->clientCount() > 2; ++i) {
        ASSERT_TRUE(a.link.sendDirect("CUSTOMER_DISPLAY_REFRESH", big));
        spin(2);
    }
    EXPECT_TRUE(waitUntil([&]() { return head->clientCount() == 2; }));
    // The budget and the frames in passage.
    EXPECT_LT(memory.grown(), PeakMemory::bound(budget + 48 * kMiB));
    for (auto& p : mute) p->stop();
}

namespace {

// A line as a busy terminal writes it: every optional text filled, a long kitchen note.
OrderObject fullLine(const std::string& ticketId, int n) {
    OrderObject o;
    o.orderId = ticketId + "-L" + std::to_string(n);
    o.ticketId = ticketId;
    o.userId = 42;
    o.productId = 1000 + n;
    o.productCount = 2;
    o.terminalId = 1;
    o.tempRate = 12.5;
    o.modifier = std::string(120, 'm');
    o.kitchenNote = std::string(200, 'k');
    o.createdAt = o.updatedAt = "2026-12-15T12:34:56.789Z";
    o.size = "Large";
    o.status = "SENT";
    o.batchId = o.batch = "#T1-120";
    o.transId = "c0ffee00-1234-4abc-9def-0123456789ab";
    o.editedTerminal = 1;
    o.updateAt = 1765800000000;
    return o;
}

}  // namespace

// The frame limit must not refuse what members legitimately send: the catch-up answer after a whole busy
// day away (a thousand tickets of ten lines, each line with two modifiers, each ticket paid in two parts:
// about 20 MB) fits under the head's limit and under what a member will send.
TEST(ClusterFrameLimit, ABusyDaysCatchUpFits) {
    Json answer{{"you", 2},
                {"ticketsData", Json::array()},
                {"paymentRecords", Json::array()},
                {"orderModifiers", Json::array()},
                {"ordersData", Json::array()}};
    size_t oneTicket = 0;
    for (int t = 0; t < 1000; ++t) {
        TicketsObject ticket;
        ticket.ticketId = "c0ffee00-1234-4abc-9def-" + std::to_string(100000000000 + t);
        ticket.ticketType = "dinein";
        ticket.ticketStatus = "PAID";
        ticket.createdAt = ticket.updatedAt = "2026-12-15T12:34:56.789Z";
        ticket.shortId = "#T1-" + std::to_string(t);
        ticket.discountReason = ticket.co_ref_note = std::string(100, 'n');
        Json lines = Json::array(), mods = Json::array();
        for (int l = 0; l < 10; ++l) {
            OrderObject line = fullLine(ticket.ticketId, l);
            ticket.orders.push_back(line.toJson());
            lines.push_back(line.toJson());
            for (int m = 0; m < 2; ++m) {
                OrderModifierObject mod;
                mod.ordermodifierId = line.orderId + "-M" + std::to_string(m);
                mod.orderId = line.orderId;
                mod.modifier = std::string(40, 'x');
                mods.push_back(mod.toJson());
            }
        }
        Json pays = Json::array();
        for (int p = 0; p < 2; ++p) {
            PaymentRecordObject pay;
            pay.recordId = ticket.ticketId + "-P" + std::to_string(p);
            pay.ticketId = ticket.ticketId;
            pay.name = "Card";
            pays.push_back(pay.toJson());
        }
        const Json tj = ticket.toJson();
        if (t == 0)
            oneTicket = rec::dumpJson(tj).size() + rec::dumpJson(lines).size() + rec::dumpJson(mods).size() + rec::dumpJson(pays).size();
        answer["ticketsData"].push_back(tj);
        for (auto& x : lines) answer["ordersData"].push_back(std::move(x));
        for (auto& x : mods) answer["orderModifiers"].push_back(std::move(x));
        for (auto& x : pays) answer["paymentRecords"].push_back(std::move(x));
    }
    const size_t frame = ClusterSession::body("I_AM_AWAKE_RESPONSE", answer).size();
    RecordProperty("catchUpBytes", static_cast<int>(frame));
    RecordProperty("ticketWithLinesBytes", static_cast<int>(oneTicket));
    EXPECT_LT(frame, ClusterLink::Options{}.maxFrameBytes);
    EXPECT_LT(static_cast<qint64>(frame) + 200, ClusterHeadServer::Options{}.maxMessageBytes);
}
