#include "ClusterFixture.h"

#include <QTimer>
#include <QWebSocket>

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
        // Paced so that the sender's own backlog stays under its limit while a loaded head reads slowly.
        spin(20);
    }
    // The head's backlog check comes round on its timer, which a loaded machine delays: the bound only ends
    // a failing run.
    EXPECT_TRUE(waitUntil([&]() { return head->clientCount() == 2; }, 30000));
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

// A keyed member's record frame whose record fails the record check (money past any sale or below zero, a
// control character in an id) reaches no member, and no link ends for it: neither its sender's nor theirs.
TEST_F(ClusterHostileTest, ARecordThatFailsItsCheckIsDroppedAndNoLinkEnds) {
    const std::string id = a->createTicket({a->line(1, 1)});
    ASSERT_TRUE(waitUntil([&]() { return b->hasTicket(id); }));
    const Json stored = a->data->tickets().getTicketById(id)->toJson();
    auto changed = [&](const std::string& ticketId, const Json& members) {
        Json t = stored;
        t["ticket_id"] = ticketId;
        for (const auto& [k, v] : members.items()) t[k] = v;
        return t;
    };
    const std::vector<std::pair<const char*, Json>> tickets = {
        {"subtotal 1e308", changed("H-1", {{"subtotal", 1e308}})},
        {"paid 1.8e19", changed("H-2", {{"paid", 1.8e19}})},
        {"a paid ticket of -500", changed("H-3", {{"ticket_status", "PAID"}, {"subtotal", -500.0}, {"paid", -500.0}})},
        {"an id with a NUL byte", changed(std::string("9990000000\0H-4", 15), Json::object())},
    };
    for (const auto& [what, ticket] : tickets) {
        SCOPED_TRACE(what);
        QStringList frame = args("frame", true, 1.0);
        // No close is awaited: the peer looks for one for a second only.
        frame << QStringLiteral("--body") << QString::fromStdString(ClusterSession::body("TICKET", ticket))
              << QStringLiteral("--close-wait") << QStringLiteral("1");
        RawPeer peer(frame);
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        EXPECT_TRUE(r["closed"].is_null()) << rec::dumpJson(r);
        expectHeadStillRelays();
        EXPECT_FALSE(b->hasTicket(ticket["ticket_id"].get<std::string>()));
        EXPECT_FALSE(b->hasTicket("9990000000"));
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
    EXPECT_LE(most, ClusterHeadServer::Options{}.maxPendingBurst);
    EXPECT_TRUE(waitUntil([&]() { return head->pendingCount() == 0; }));
    expectHeadStillRelays();
    Terminal& c = add(3);
    c.link.loacSyncInit();
    EXPECT_TRUE(waitUntil([&]() { return c.link.isConnected() && head->clientCount() == 3; }));
}

// A terminal with the key that answers the head's challenge a little late, as one on a busy network does:
// true once the head accepted it.
class LateMember {
public:
    LateMember(quint16 port, const std::string& key, std::chrono::milliseconds delay) {
        auto pref = Pref::inMemory();
        pref->set(key::CLUSTER_KEY, key);
        session_ = std::make_unique<ClusterSession>(ClusterSession::Side::Terminal, *ClusterKey::secret(*pref));
        QObject::connect(&ws_, &QWebSocket::textMessageReceived, &ws_, [this, delay](const QString& t) {
            const std::string text = t.toStdString();
            if (!answered_) {
                answered_ = true;
                auto answer = session_->answer(text);
                if (!answer) return;
                QTimer::singleShot(delay, &ws_, [this, a = *answer]() { ws_.sendTextMessage(QString::fromStdString(a)); });
                return;
            }
            if (!accepted_) accepted_ = session_->confirm(text).ok();
        });
        ws_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    }
    bool accepted() const { return accepted_; }

private:
    QWebSocket ws_;
    std::unique_ptr<ClusterSession> session_;
    bool answered_ = false;
    bool accepted_ = false;
};

// Fifty keyless handshakes at once from the member's own address: a member that answers its challenge 30 ms
// late still joins within a second, and so does a terminal's own link.
TEST_F(ClusterHostileTest, AKeyedMemberJoinsDuringAFloodFromItsOwnAddress) {
    Terminal& member = add(3);
    int admitted = 0, late = 0;
    for (int i = 0; i < 10; ++i) {
        QStringList flood = args("flood", false);
        flood << QStringLiteral("--count") << QStringLiteral("50");
        RawPeer peer(flood);
        // The members ask while the strangers' connections are still coming in.
        waitUntil([&]() { return head->pendingCount() >= 1; }, 2000);
        auto slow = std::make_unique<LateMember>(head->port(), key, std::chrono::milliseconds(30));
        member.link.loacSyncInit();
        if (waitUntil([&]() { return member.link.isConnected(); }, 1000)) ++admitted;
        if (waitUntil([&]() { return slow->accepted(); }, 1000)) ++late;
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        member.link.closeSocket();
        slow.reset();
        waitUntil([&]() { return head->clientCount() == 2; });
    }
    EXPECT_GE(admitted, 9);
    EXPECT_GE(late, 9);
    expectHeadStillRelays();
}

// Strangers holding every place they can without the key, from one address or spread over many, each one
// the head ends replaced at once: a terminal with the key is still admitted every time it connects, and
// the head's memory stays small.
TEST_F(ClusterHostileTest, AKeyedMemberIsAdmittedWhileStrangersHoldEveryPlace) {
    struct Case {
        const char* what;
        int count, spread, first;
    };
    Terminal& member = add(3);
    for (const Case& c : {Case{"40 from one address", 40, 1, 2}, Case{"80 from 40 addresses", 80, 40, 2},
                          Case{"40 from the member's own address", 40, 1, 1}}) {
        SCOPED_TRACE(c.what);
        QStringList hold = args("hold", false, 6.0);
        hold << QStringLiteral("--count") << QString::number(c.count) << QStringLiteral("--spread") << QString::number(c.spread)
             << QStringLiteral("--first") << QString::number(c.first);
        RawPeer peer(hold);
        ASSERT_TRUE(waitUntil([&]() { return peer.ready(); }, 10000));
        EXPECT_TRUE(waitUntil([&]() { return head->pendingCount() >= std::min({32, c.count, 4 * c.spread}) * 3 / 4; }));
        PeakMemory memory(400 * kMiB, [&] { peer.stop(); });
        int admitted = 0;
        for (int i = 0; i < 10; ++i) {
            member.link.loacSyncInit();
            if (waitUntil([&]() { return member.link.isConnected(); }, 1000)) ++admitted;
            member.link.closeSocket();
            waitUntil([&]() { return head->clientCount() == 2; });
        }
        EXPECT_GE(admitted, 9);
        EXPECT_LE(head->pendingCount(), ClusterHeadServer::Options{}.maxPendingBurst);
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
    const size_t whole = ClusterSession::body("I_AM_AWAKE_RESPONSE", answer).size();
    RecordProperty("catchUpBytes", static_cast<int>(whole));
    RecordProperty("ticketWithLinesBytes", static_cast<int>(oneTicket));
    // It goes in parts, each under the head's limit and under what a member will send, together every
    // record in the answer's order.
    const std::vector<Json> parts = ClusterExchange::answerParts(answer, ClusterExchange::Options{}.answerPartBytes);
    EXPECT_GT(parts.size(), 1u);
    Json joined = Json::object();
    for (const Json& part : parts) {
        const size_t frame = ClusterSession::body("I_AM_AWAKE_RESPONSE", part).size();
        EXPECT_LT(frame, ClusterLink::Options{}.maxFrameBytes);
        EXPECT_LT(static_cast<qint64>(frame) + 200, ClusterHeadServer::Options{}.maxMessageBytes);
        EXPECT_EQ(part["you"], 2);
        for (const char* list : {"ticketsData", "paymentRecords", "orderModifiers", "ordersData"})
            for (const Json& r : part[list]) joined[list].push_back(r);
    }
    for (const char* list : {"ticketsData", "paymentRecords", "orderModifiers", "ordersData"})
        EXPECT_EQ(joined[list], answer[list]) << list;
}

// Frames between the old 1 MiB read buffer and the frame limit pass both hops, and what follows them is not
// lost; a frame past the limit ends its sender's link on its header with a close that names the reason,
// and the others go on.
TEST_F(ClusterHostileTest, LargeFramesPassUpToTheLimitAndNoFurther) {
    for (const qint64 size : {900 * 1024LL, 1100 * 1024LL, 6 * kMiB}) {
        SCOPED_TRACE(size);
        // Sent as one WebSocket frame, as a peer may: the head reads it and what comes behind it.
        QStringList one = args("frame", true, 1.5);
        one << QStringLiteral("--body") << QStringLiteral(R"("event":"CUSTOMER_DISPLAY_REFRESH","data":{"text":"PAD"})")
            << QStringLiteral("--pad") << QString::number(size) << QStringLiteral("--ask") << QStringLiteral("--close-wait")
            << QStringLiteral("1");
        RawPeer peer(one);
        Json r = peer.report();
        ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
        EXPECT_TRUE(r.value("answered", false)) << rec::dumpJson(r);
        // A message as a member's link sends it, passed on to the other member.
        ASSERT_TRUE(a->link.sendDirect("CUSTOMER_DISPLAY_REFRESH", Json{{"text", std::string(static_cast<size_t>(size), 'x')}}));
        expectHeadStillRelays();
    }
    ASSERT_TRUE(a->link.sendDirect("CUSTOMER_DISPLAY_REFRESH",
                                   Json{{"text", std::string(static_cast<size_t>(ClusterHeadServer::Options{}.maxMessageBytes), 'x')}}));
    EXPECT_TRUE(waitUntil([&]() { return downs == 1; }));
    EXPECT_TRUE(b->link.isConnected());
    // Its link is made again, and the two reach each other as before.
    EXPECT_TRUE(waitUntil([&]() { return a->link.isConnected() && head->clientCount() == 2; }));
    const std::string id = b->createTicket({b->line(2, 1)});
    EXPECT_TRUE(waitUntil([&]() { return a->hasTicket(id); }));
    EXPECT_EQ(downs, 1);
}
