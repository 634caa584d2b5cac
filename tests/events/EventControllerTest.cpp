/*
 * Checks how EventController names its events from the stored settings, picks its server,
 * registers listeners and timers, and gets its connection back after an outage. The name and
 * address tests need no network; the rest run controllers against a Socket.IO server started for
 * each test and wait on conditions, because connecting and delivery are asynchronous. Controllers
 * read the shared Pref instance, so the account and terminal settings have to be stored before
 * listening starts. The last fixture runs the same server with authentication switched on.
 */
#include <QTimer>

#include "events/EventController.h"
#include "events/EventTestSupport.h"

namespace vorn::test {
namespace {

using events::EventController;
using events::EventNames;
using events::SioEvent;

// The first three columns are the stored settings, where {} means the setting is not stored at
// all; the first row therefore checks what an empty store gives. The remaining columns are the
// expected results, with nullopt where no value is expected.
TEST(EventNames, PartsFollowTheStoredSettings) {
    struct Case {
        std::optional<std::string> user, terminal, main;
        std::string U, T, C, M;
        std::optional<std::string> N;
    };
    const Case cases[] = {
        {{}, {}, {}, "0", "0", "0", "0", "0"},
        {"345", "12", "3", "345", "12", "12", "3", "345"},
        {"345", "A1", "x", "345", "A1", "1", "0", "345"},
        {"0345", "007", "null", "0345", "007", "7", "0", "345"},
        {"acct", "2", "2", "acct", "2", "2", "2", std::nullopt},
    };
    for (const auto& c : cases) {
        // A new store for each row keeps a setting of the previous row from leaking into one that
        // leaves it out.
        Pref::install(Pref::inMemory());
        if (c.user) Pref::instance().setPref("USER_ID", *c.user);
        if (c.terminal) Pref::instance().setPref("TERMINAL_ID", *c.terminal);
        if (c.main) Pref::instance().setPref("MAIN_TERMINAL", *c.main);
        SCOPED_TRACE(c.U + "/" + c.T);
        EXPECT_EQ(EventNames::U(Pref::instance()), c.U);
        EXPECT_EQ(EventNames::T(Pref::instance()), c.T);
        EXPECT_EQ(EventNames::C(Pref::instance()), c.C);
        EXPECT_EQ(EventNames::M(Pref::instance()), c.M);
        EXPECT_EQ(EventNames::N(Pref::instance()), c.N);
    }
}

TEST(EventControllerAddress, TheLocalServerStandsInForTheEventService) {
    qputenv("VORN_SERVER", "http://127.0.0.1:4321/");
    // The trailing slash of the variable is expected to be gone.
    EXPECT_EQ(EventController::defaultServer(), QUrl(QStringLiteral("http://127.0.0.1:4321")));
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    qunsetenv("VORN_SERVER");
}

class EventControllerTest : public EventServerTest {
protected:
    // The base SetUp must run first: it installs an empty settings store, and anything stored
    // earlier would be lost with the old one.
    void SetUp() override {
        EventServerTest::SetUp();
        Pref::instance().setPref("USER_ID", "345");
        Pref::instance().setPref("TERMINAL_ID", "12");
    }
};

TEST_F(EventControllerTest, RepeatedStartsAddNothingTwice) {
    EventController ec(Pref::instance(), server->url());
    int routineRuns = 0, heard = 0;
    // The routine runs on every start and calls listen under the same name each time. After three
    // starts one event must still be heard once, so repeated listening must not add a second
    // handler.
    ec.addRegistration([&](EventController& c) {
        ++routineRuns;
        c.listen("345_shift_", [&](const SioEvent&) { ++heard; });
    });
    std::vector<std::string> notices;
    ec.onDataChangeNotice = [&](const std::string& n) { notices.push_back(n); };
    // Capturing begins before the first start, so the single "Timer Started" line is among the
    // captured ones.
    LogCapture log;
    QCoro::waitFor(ec.startListing());
    // The timers are remembered after the first start; equal pointers after two more starts show
    // that they were kept and not replaced.
    const QTimer* health = ec.healthTimer();
    const QTimer* pending = ec.pendingOrderTimer();
    for (int i = 0; i < 2; ++i) QCoro::waitFor(ec.startListing());
    EXPECT_EQ(routineRuns, 3);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(ec.healthTimer(), health);
    EXPECT_EQ(ec.pendingOrderTimer(), pending);
    EXPECT_EQ(health->interval(), 5000);
    EXPECT_EQ(pending->interval(), 60000);
    EXPECT_EQ(log.lines.filter(QStringLiteral("Timer Started")).size(), 1);
    ASSERT_TRUE(waitUntil([&] { return ec.socket().isConnected(); }, 10000));

    ec.socket().emitEvent("345_shift_", "SHIFT_UPDATE");
    // The controller hears its own notice back from the server, which is how one controller is
    // enough for this test.
    ec.fireEvent("12PREFIX 10:00");
    ec.socket().emitEvent("345", Json{{"not", "text"}});  // only text notices count
    ASSERT_TRUE(waitUntil([&] { return heard >= 1 && notices.size() >= 1; }));
    // The wait above ends at the first arrival; this pause gives a duplicate, or the object
    // payload, time to turn up.
    spin(300);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(notices, std::vector<std::string>{"12PREFIX 10:00"});

    // Names are built afresh: a later start after the account changed listens under the new name too.
    Pref::instance().setPref("USER_ID", "999");
    QCoro::waitFor(ec.startListing());
    EXPECT_TRUE(ec.socket().hasListeners("999"));
    // The listener under the old account name stays in place; a new start adds names and removes
    // none here.
    EXPECT_TRUE(ec.socket().hasListeners("345"));
}

TEST_F(EventControllerTest, TerminalsOfOneAccountHearEachOther) {
    Pref::instance().setPref("TERMINAL_ID", "1");
    // Both controllers read the same settings, so only the digit in front of each notice tells the
    // senders apart.
    EventController a(Pref::instance(), server->url()), b(Pref::instance(), server->url());
    std::vector<std::string> atA, atB;
    a.onDataChangeNotice = [&](const std::string& n) { atA.push_back(n); };
    b.onDataChangeNotice = [&](const std::string& n) { atB.push_back(n); };
    QCoro::waitFor(a.startListing());
    QCoro::waitFor(b.startListing());
    ASSERT_TRUE(waitUntil([&] { return a.socket().isConnected() && b.socket().isConnected(); }, 10000));
    a.fireEvent("1PREFIXa");
    b.fireEvent("2PREFIXb");
    ASSERT_TRUE(waitUntil([&] { return atA.size() == 2 && atB.size() == 2; }));
    // The two notices may arrive in either order, so the lists are sorted before they are
    // compared. Each side must hold its own notice as well as the other's.
    std::sort(atA.begin(), atA.end());
    std::sort(atB.begin(), atB.end());
    EXPECT_EQ(atA, (std::vector<std::string>{"1PREFIXa", "2PREFIXb"}));
    EXPECT_EQ(atB, atA);
}

TEST_F(EventControllerTest, HealthCheckFollowsTheConnectionAndBringsItBack) {
    EventController ec(Pref::instance(), server->url());
    std::vector<bool> checks;
    QObject::connect(&ec, &EventController::connectedChecked, [&](bool c) { checks.push_back(c); });
    std::vector<std::string> notices;
    ec.onDataChangeNotice = [&](const std::string& n) { notices.push_back(n); };
    QCoro::waitFor(ec.startListing());
    EXPECT_FALSE(ec.connected());  // only the health check sets it
    // The health timer runs every 5 seconds, so 6 seconds cover one full round.
    ASSERT_TRUE(waitUntil([&] { return ec.connected(); }, 6000));

    // The port is read before the stop because the controller keeps its address: the server must
    // come back on the same port to be found again.
    const quint16 port = server->port();
    server->stop();
    // The socket's own ten quick retries are long over when the check notices.
    ASSERT_TRUE(waitUntil([&] { return !ec.connected(); }, 6000));
    ASSERT_TRUE(server->start(port)) << server->errors().toStdString();
    // Eleven seconds leave room for two health rounds, one that may only start the reconnect and
    // one that sees it.
    ASSERT_TRUE(waitUntil([&] { return ec.connected(); }, 11000));
    // At least three checks: connected, lost, connected again.
    EXPECT_GE(checks.size(), 3u);

    // The listeners survive the new connection.
    ec.fireEvent("after restart");
    EXPECT_TRUE(waitUntil([&] { return notices == std::vector<std::string>{"after restart"}; }));
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// The base SetUp builds the server from serverOptions(), so this override alone makes it demand a
// token.
class AuthEventServerTest : public EventServerTest {
protected:
    SocketIoServer::Options serverOptions() const override {
        SocketIoServer::Options o;
        o.requireAuth = true;
        return o;
    }
};

TEST_F(AuthEventServerTest, TheServiceRefusesAClientThatShowsNoTokenAndTakesOneThatDoes) {
    // The server must know the token before a client shows it.
    server->issue("terminal-token-1", "terminal");
    events::SocketIoClient anonymous(server->url());
    QStringList refusals;
    QObject::connect(&anonymous, &events::SocketIoClient::connectError, [&](const QString& m) { refusals << m; });
    ASSERT_TRUE(waitUntil([&] { return !refusals.isEmpty(); }, 10000));
    EXPECT_EQ(refusals[0], QStringLiteral("authentication required"));
    EXPECT_FALSE(anonymous.isConnected());

    Pref::instance().setPref("USER_ID", "345");
    Pref::instance().setPref("TOKEN", "terminal-token-1");
    // Opened before the controller exists, so whatever is logged while connecting is searched for
    // the token.
    LogCapture log;
    events::EventController terminal(Pref::instance(), server->url());
    // There is no startListing call here: the controller connects without one.
    ASSERT_TRUE(waitUntil([&] { return terminal.socket().isConnected(); }, 10000));
    EXPECT_FALSE(log.contains(QStringLiteral("terminal-token-1")));
    spin(200);
    EXPECT_FALSE(anonymous.isConnected());  // a refusal is not retried by itself
}

}  // namespace
}  // namespace vorn::test
