/*
 * Runs the Socket.IO client against live peers: the event server for ordinary traffic, in-process
 * WebSocket servers that send fixed frames, and a raw peer that never reads. The tests follow a
 * connection from joining through events and acknowledgements to its loss, and check when the
 * client retries and when it stops. Server events whose names begin with two underscores make the
 * server misbehave on request, for instance by sending raw frames or kicking the client. Sockets
 * and timers need the Qt event loop, so the tests wait through waitUntil() or spin().
 */
#include <QWebSocket>
#include <QWebSocketServer>
#include <qcoro/qcorotask.h>

#include "core/NetGuard.h"
#include "events/EventTestSupport.h"
#include "support/HostilePeer.h"
#include "support/PeakMemory.h"

namespace vorn::test {
namespace {

using events::SioEvent;
using events::SocketIoClient;

// Turns an emit with acknowledgement into a plain call that returns the answer or the error. The
// time limit is the client's own, so its expiry comes back as a Timeout error.
Result<Json> awaitAck(SocketIoClient& c, const std::string& name, Json data, int ms = 5000) {
    return awaitTask(c.emitWithAck(name, std::move(data), std::chrono::milliseconds(ms)));
}

class SocketIoClientTest : public EventServerTest {};

TEST_F(SocketIoClientTest, EmitsAndReceivesThroughTheServer) {
    auto a = connectedClient();
    auto b = connectedClient();
    EXPECT_FALSE(a->sid().isEmpty());
    std::vector<Json> atA, atB;
    a->on("345", [&](const SioEvent& e) { atA.push_back(e.data()); });
    b->on("345", [&](const SioEvent& e) { atB.push_back(e.data()); });
    const Json payload = {{"table", 4}, {"price", 12.0}, {"note", "ünïcode"}};
    ASSERT_TRUE(a->emitEvent("345", payload));
    ASSERT_TRUE(waitUntil([&] { return atA.size() == 1 && atB.size() == 1; }));
    EXPECT_EQ(atB[0].dump(), payload.dump());  // members in order, 12.0 a fraction
    EXPECT_EQ(atA[0].dump(), payload.dump());  // the sender hears its own event too
    EXPECT_TRUE(b->emitEvent("345", "plain text"));
    ASSERT_TRUE(waitUntil([&] { return atA.size() == 2; }));
    EXPECT_EQ(atA[1], "plain text");
}

TEST_F(SocketIoClientTest, AcknowledgementsBothWays) {
    auto c = connectedClient();
    auto echoed = awaitAck(*c, "__echo", {{"n", 1}});
    ASSERT_TRUE(echoed.ok()) << echoed.error().message;
    // An acknowledgement is a list of arguments, so even a single answer arrives wrapped in an
    // array.
    EXPECT_EQ(*echoed, Json::array({{{"n", 1}}}));
    auto relayed = awaitAck(*c, "GET_ME", "x");
    ASSERT_TRUE(relayed.ok());
    EXPECT_EQ(*relayed, Json::array({{{"relayed", "GET_ME"}}}));

    // The server asks us; our handler's answer goes back as the acknowledgement.
    c->on("question", [](const SioEvent& e) {
        // The reply function is there because the server asked for an acknowledgement.
        ASSERT_TRUE(e.reply);
        e.reply(Json{{"answer", e.data().get<int>() * 2}});
    });
    Json answer;
    c->on("__answer", [&](const SioEvent& e) { answer = e.data(); });
    // Both handlers are in place before this goes out. The server sends "question" with 21, gets
    // 42 back as the acknowledgement and passes it on as "__answer".
    ASSERT_TRUE(c->emitEvent("__ask", {{"event", "question"}, {"data", 21}}));
    ASSERT_TRUE(waitUntil([&] { return !answer.is_null(); }));
    EXPECT_EQ(answer, Json({{"answer", 42}}));
}

TEST_F(SocketIoClientTest, AckWaitEndsWhenTheConnectionIsLost) {
    auto c = connectedClient();
    // The task starts at once, so this request is already waiting while the shorter one below runs
    // out. Its 20 s are far more than the test takes, so only the lost connection can end it.
    auto pending = c->emitWithAck("__hang", nullptr, std::chrono::milliseconds(20000));
    auto late = awaitAck(*c, "__hang", nullptr, 300);
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().code, Error::Code::Timeout);
    ASSERT_TRUE(c->emitEvent("__kick", nullptr));
    auto r = awaitTask(std::move(pending));
    ASSERT_FALSE(r.ok());
    // The error tells a lost connection apart from a late answer, which gave Timeout above.
    EXPECT_EQ(r.error().code, Error::Code::Network);
    spin(300);
    EXPECT_FALSE(c->isConnected());  // a disconnect by the server is not retried on its own
    // Asking explicitly does bring the connection back.
    c->connect();
    EXPECT_TRUE(waitUntil([&] { return c->isConnected(); }, 10000));
}

TEST_F(SocketIoClientTest, NothingIsSentOrKeptWhileDown) {
    SocketIoClient::Options o;
    // Nothing is dialled until connect(), so the two sends below meet a client that is down.
    o.autoConnect = false;
    SocketIoClient c(server->url(), o);
    EXPECT_FALSE(c.emitEvent("345", "lost"));
    auto r = awaitTask(c.emitWithAck("__echo", 1, std::chrono::milliseconds(500)));
    EXPECT_FALSE(r.ok());
    Json got;
    c.on("345", [&](const SioEvent& e) { got = e.data(); });
    c.connect();
    ASSERT_TRUE(waitUntil([&] { return c.isConnected(); }, 10000));
    // The server sends an event back to its sender too, so a "lost" event kept for later would
    // land in this client's own handler within this time.
    spin(300);
    EXPECT_TRUE(got.is_null());
}

TEST_F(SocketIoClientTest, GarbageFramesAreDroppedAndTheConnectionGoesOn) {
    auto c = connectedClient();
    const QString sid = c->sid();
    std::vector<std::string> names;
    c->on("after", [&](const SioEvent& e) { names.push_back(e.data().dump()); });
    // The leading 4 marks a message and the next digit is the packet type: 42[7] is an event whose
    // name is not text, 43[1] an acknowledgement without an id. The second opening frame matters
    // as well: taking on its 1 ms ping times would soon end the connection.
    const Json frames = Json::array({
        "",
        "x",
        "9",
        "0{}",
        "0{\"sid\":\"new\",\"pingInterval\":1,\"pingTimeout\":1}",
        "4",
        "4x",
        "42",
        "42{",
        "42[]",
        "42[7]",
        "42{\"a\":1}",
        "43",
        "43[1]",
        "4999[1]",
        "45-1[\"b\",{\"_placeholder\":true,\"num\":0}]",
        "40",
        "4/other,2[\"after\",1]",
        "4212345678901234567[\"after\"]",
        std::string(200000, '{'),
        "42[\"after\"",
        "\xef\xbf\xbd\xef\xbf\xbd",
    });
    ASSERT_TRUE(c->emitEvent("__raw", {{"frames", frames}}));
    // Sent behind the garbage on the same connection, so its arrival shows the client has got past
    // all of it.
    ASSERT_TRUE(c->emitEvent("__emit", {{"event", "after"}, {"data", "still here"}}));
    ASSERT_TRUE(waitUntil([&] { return !names.empty(); }));
    // Exactly one entry: the "after" events with a foreign namespace, an overlong id or a missing
    // bracket were not delivered.
    EXPECT_EQ(names, std::vector<std::string>{"\"still here\""});
    EXPECT_TRUE(c->isConnected());
    // Neither the second opening frame nor the bare 40 may replace the running session.
    EXPECT_EQ(c->sid(), sid);
    // 22 frames were sent; the bound leaves room for up to four that are not counted as dropped.
    EXPECT_GE(c->counters().dropped, 18);
    auto echoed = awaitAck(*c, "__echo", "ok");
    EXPECT_TRUE(echoed.ok());
}

TEST_F(SocketIoClientTest, DeepAndOversizedFramesAreRefused) {
    auto c = connectedClient();
    int deep = 0, big = 0;
    c->on("deep", [&](const SioEvent&) { ++deep; });
    c->on("big", [&](const SioEvent&) { ++big; });
    // Balanced but 20,000 levels deep: copying or printing such a value would exhaust the stack.
    const std::string nested = std::string(20000, '[') + std::string(20000, ']');
    // The explicit length carries the string past the zero byte that follows its first 18
    // characters. Without it the text would end there and be a well-formed event, which would
    // raise the count.
    const Json frames = Json::array({"42[\"deep\"," + nested + "]", std::string("42[\"deep\",{\"a\":1}]\0garbage", 25)});
    ASSERT_TRUE(c->emitEvent("__raw", {{"frames", frames}}));
    std::vector<Json> after;
    c->on("after", [&](const SioEvent& e) { after.push_back(e.data()); });
    ASSERT_TRUE(c->emitEvent("__emit", {{"event", "after"}, {"data", 1}}));
    // This event follows the two bad frames, so once it is here the count for "deep" is final.
    ASSERT_TRUE(waitUntil([&] { return !after.empty(); }));
    EXPECT_EQ(deep, 0);
    EXPECT_TRUE(c->isConnected());

    // Larger than the limit: the connection ends rather than gathering it; the client comes back.
    const std::string huge = "42[\"big\",\"" + std::string(5 * 1024 * 1024, 'x') + "\"]";
    ASSERT_TRUE(c->emitEvent("__raw", {{"frames", Json::array({huge})}}));
    // Waits for the loss first; otherwise the next wait could be met by the old connection.
    ASSERT_TRUE(waitUntil([&] { return !c->isConnected(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return c->isConnected(); }, 10000));
    EXPECT_EQ(big, 0);
}

TEST_F(SocketIoClientTest, AServerThatDropsEveryJoinIsNotRedialledForever) {
    auto control = connectedClient();
    // The acknowledgement is awaited so that the server is already dropping joins when the second
    // client dials. This control client joined earlier and stays connected.
    ASSERT_TRUE(awaitAck(*control, "__drop_after_join", true).ok());
    SocketIoClient::Options o;
    o.reconnectionAttempts = 10;
    o.reconnectionDelay = std::chrono::milliseconds(50);
    SocketIoClient c(server->url(), o);
    int gaveUp = 0, joins = 0;
    QObject::connect(&c, &SocketIoClient::reconnectFailed, [&] { ++gaveUp; });
    QObject::connect(&c, &SocketIoClient::connected, [&] { ++joins; });
    ASSERT_TRUE(waitUntil([&] { return gaveUp == 1; }, 15000)) << c.counters().attempts;
    // The client did join more than once, so a join that is dropped again does not start the retry
    // count afresh.
    EXPECT_GE(joins, 2);
    const int attempts = c.counters().attempts;
    // The first dial plus ten retries.
    EXPECT_LE(attempts, 11);
    spin(500);
    EXPECT_EQ(c.counters().attempts, attempts);  // only an explicit connect (the health check) tries again
    // Puts the server back to normal through the client that was never dropped.
    ASSERT_TRUE(awaitAck(*control, "__drop_after_join", false).ok());
}

TEST_F(SocketIoClientTest, RetriesTheGivenNumberOfTimesThenWaitsForConnect) {
    SocketIoClient::Options o;
    o.reconnectionAttempts = 3;
    o.reconnectionDelay = std::chrono::milliseconds(50);
    SocketIoClient c(server->url(), o);
    ASSERT_TRUE(waitUntil([&] { return c.isConnected(); }, 10000));
    int gaveUp = 0, lost = 0;
    QObject::connect(&c, &SocketIoClient::reconnectFailed, [&] { ++gaveUp; });
    QObject::connect(&c, &SocketIoClient::disconnected, [&] { ++lost; });
    // Kept because the client goes on dialling this port, so the server has to come back on the
    // same one.
    const quint16 port = server->port();
    // The first connection was counted as well; only the difference belongs to the retries.
    const int before = c.counters().attempts;
    server->stop();
    ASSERT_TRUE(waitUntil([&] { return gaveUp == 1; }, 10000));
    // Failed retries do not report a loss again: the signal belongs to the one connection that was
    // up.
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(c.counters().attempts - before, 3);
    spin(300);
    EXPECT_EQ(c.counters().attempts - before, 3);  // no more until asked

    ASSERT_TRUE(server->start(port)) << server->errors().toStdString();
    c.connect();
    ASSERT_TRUE(waitUntil([&] { return c.isConnected(); }, 10000));
    Json got;
    c.on("back", [&](const SioEvent& e) { got = e.data(); });
    // No second client is needed, as the server returns the event to its sender.
    c.emitEvent("back", 1);
    EXPECT_TRUE(waitUntil([&] { return got == 1; }));
}

TEST_F(SocketIoClientTest, ReconnectsByItselfWhenTheServerIsBackInTime) {
    SocketIoClient::Options o;
    o.reconnectionAttempts = 200;  // 20 s of retries: wide enough for a slow interpreter start
    SocketIoClient c(server->url(), o);
    ASSERT_TRUE(waitUntil([&] { return c.isConnected(); }, 10000));
    const quint16 port = server->port();
    server->stop();
    // The loss must be seen before the restart, or the last wait could succeed on the connection
    // that is about to go.
    ASSERT_TRUE(waitUntil([&] { return !c.isConnected(); }));
    ASSERT_TRUE(server->start(port)) << server->errors().toStdString();
    EXPECT_TRUE(waitUntil([&] { return c.isConnected(); }, 20000));
}

TEST_F(SocketIoClientTest, RefusesAddressesOffThisMachine) {
    // With this set the client may only dial this machine. The address below comes from a range
    // reserved for documentation.
    NetGuard::setLoopbackOnly(true);
    QString err;
    SocketIoClient::Options o;
    o.autoConnect = false;
    SocketIoClient c(QUrl(QStringLiteral("http://192.0.2.1:3000")), o);
    QObject::connect(&c, &SocketIoClient::connectError, [&](const QString& e) { err = e; });
    c.connect();
    // Checked straight after connect() without running the event loop: the refusal comes at once,
    // and no attempt is counted.
    EXPECT_EQ(c.counters().attempts, 0);
    EXPECT_FALSE(err.isEmpty());
}

// Ping settings of a fraction of a second, so that several rounds fit into a short test.
class PingTest : public EventServerTest {
    SocketIoServer::Options serverOptions() const override { return {0.2, 0.3}; }
};

TEST_F(PingTest, AnswersPingsSoTheServerKeepsUs) {
    auto c = connectedClient();
    int lost = 0;
    QObject::connect(c.get(), &SocketIoClient::disconnected, [&] { ++lost; });
    // Long enough for a server with these settings to drop a client that does not answer.
    spin(1500);
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(c->isConnected());
    EXPECT_GE(c->counters().pongs, 4);
}

// A server that opens a session and then falls silent, as a half-dead connection looks.
TEST(SocketIoSilentServer, DropsAConnectionWhosePingsStop) {
    QWebSocketServer srv(QStringLiteral("silent"), QWebSocketServer::NonSecureMode);
    // Port 0 lets the system choose a free one; the client's address is built from it below.
    ASSERT_TRUE(srv.listen(QHostAddress::LocalHost, 0));
    int sessions = 0;
    // Owns the accepted sockets. It is declared after the server, so they are deleted before the
    // server that is their parent.
    std::vector<std::unique_ptr<QWebSocket>> peers;
    QObject::connect(&srv, &QWebSocketServer::newConnection, [&] {
        peers.emplace_back(srv.nextPendingConnection());
        QWebSocket* ws = peers.back().get();
        ++sessions;
        // Completes the join by answering 40 with a session id, and from then on sends nothing.
        QObject::connect(ws, &QWebSocket::textMessageReceived, [ws](const QString& m) {
            if (m == QLatin1String("40")) ws->sendTextMessage(QStringLiteral("40{\"sid\":\"s\"}"));
        });
        // Announces a ping every 200 ms with 100 ms of grace, so the client should give up after
        // about 300 ms of silence, well inside the 2 s allowed below.
        ws->sendTextMessage(QStringLiteral("0{\"sid\":\"e\",\"upgrades\":[],\"pingInterval\":200,\"pingTimeout\":100}"));
    });
    SocketIoClient c(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(srv.serverPort())));
    QString reason;
    QObject::connect(&c, &SocketIoClient::disconnected, [&](const QString& r) { reason = r; });
    ASSERT_TRUE(waitUntil([&] { return c.isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }, 2000));
    EXPECT_EQ(reason, QStringLiteral("ping timeout"));
    EXPECT_TRUE(waitUntil([&] { return sessions >= 2 && c.isConnected(); }, 2000));  // and it came back
}

// A server whose pings carry a large body: the answers stay short, so such pings cannot make this client
// send back (and keep) what it was sent.
TEST(SocketIoHostileServer, LongPingBodiesAreNotEchoed) {
    QWebSocketServer srv(QStringLiteral("pings"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(srv.listen(QHostAddress::LocalHost, 0));
    std::vector<std::unique_ptr<QWebSocket>> peers;
    std::vector<qsizetype> pongs;
    QObject::connect(&srv, &QWebSocketServer::newConnection, [&] {
        peers.emplace_back(srv.nextPendingConnection());
        QWebSocket* ws = peers.back().get();
        // The flood starts only after the join: eight pings of 1 MiB, an empty one and "2probe",
        // ten in all. Only the length of each answer is kept.
        QObject::connect(ws, &QWebSocket::textMessageReceived, [ws, &pongs](const QString& m) {
            if (m == QLatin1String("40")) {
                ws->sendTextMessage(QStringLiteral("40{\"sid\":\"s\"}"));
                const QString big = QStringLiteral("2") + QString(1024 * 1024, QLatin1Char('p'));
                for (int i = 0; i < 8; ++i) ws->sendTextMessage(big);
                ws->sendTextMessage(QStringLiteral("2"));
                ws->sendTextMessage(QStringLiteral("2probe"));
            } else if (m.startsWith(QLatin1Char('3'))) {
                pongs.push_back(m.size());
            }
        });
        // The long ping times keep the client's own timeout out of this test.
        ws->sendTextMessage(QStringLiteral("0{\"sid\":\"e\",\"upgrades\":[],\"pingInterval\":25000,\"pingTimeout\":20000}"));
    });
    SocketIoClient c(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(srv.serverPort())));
    ASSERT_TRUE(waitUntil([&] { return pongs.size() == 10; }, 10000));
    // The leading 3 and at most 16 characters of body.
    for (qsizetype n : pongs) EXPECT_LE(n, 17);
    EXPECT_EQ(pongs.back(), 6);  // "3probe": short bodies are still echoed
    EXPECT_TRUE(c.isConnected());
}

// A server that pings without reading the answers: Qt pongs by itself, so what waits to be written grows
// until the client sees the server does not read and drops the connection.
TEST(SocketIoHostileServer, AServerThatPingsAndNeverReadsIsDropped) {
    constexpr qint64 kMiB = 1024 * 1024;
    // The peer offers 256 MiB of pings over at most 6 s, far more than the client may let pile up.
    RawPeer peer({QStringLiteral("--serve"), QStringLiteral("--mode"), QStringLiteral("pings"), QStringLiteral("--seconds"),
                  QStringLiteral("6"), QStringLiteral("--send"), QString::number(256 * kMiB)});
    const quint16 port = peer.servingPort();
    ASSERT_NE(port, 0);
    // The callback ends the peer, so a client that did gather the flood would not go on filling
    // memory.
    PeakMemory memory(400 * kMiB, [&] { peer.stop(); });
    SocketIoClient::Options o;
    // One connection only, so that the peer's report and the reason below speak of the same one.
    o.reconnection = false;
    SocketIoClient c(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), o);
    QString reason;
    // The drop is reported as a connection error, not through the disconnected signal.
    QObject::connect(&c, &SocketIoClient::connectError, [&](const QString& why) { reason = why; });
    Json r = peer.report();
    EXPECT_EQ(reason, QStringLiteral("the server does not read"));
    ASSERT_TRUE(r.is_object()) << rec::dumpJson(r);
    // The peer itself saw the connection end.
    EXPECT_FALSE(r["closed"].is_null()) << rec::dumpJson(r);
    EXPECT_LT(r.value("sent", 0LL), 256 * kMiB) << "dropped before the flood ended";
    EXPECT_LT(memory.grown(), PeakMemory::bound(100 * kMiB));
    EXPECT_FALSE(c.isConnected());
}

}  // namespace
}  // namespace vorn::test
