/*
 * Runs GlobalStateController against a simulated back office, with fakes in place of the screens,
 * the printer, the ticket source, the cluster head and the local link. The fixture shortens the
 * controller's timings to tens of milliseconds, so a test can start a loop, spin the event loop
 * for a few periods and count the requests the simulator recorded. Logins and feature switches go
 * through the shared Pref::instance(), and whether they are set before or after the controller
 * starts is often the point of the test. The fakes only record calls or give fixed answers, which
 * the tests read directly.
 */
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "support/BackOfficeSupport.h"
#include "app/GlobalStateController.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "app/UiUtil.h"
#include "support/TestSupport.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;
using namespace std::chrono_literals;

namespace {

// A route stack with dialogs that the test answers.
class FakeScreens : public ShellScreens {
public:
    // An alert takes its position in the list as its number and stays open, polling every 5 ms,
    // until pressed reaches that number. With two alerts shown, pressed = 1 closes the first and
    // leaves the second waiting.
    QCoro::Task<void> showAcknowledgeAlert(QString message) override {
        alerts.push_back(message);
        const size_t mine = alerts.size();
        while (pressed < mine) co_await QCoro::sleepFor(5ms);
    }
    bool isServerLockShown() const override { return std::count(routes.begin(), routes.end(), "/Locker") > 0; }
    void openServerLock() override { routes.push_back("/Locker"); }
    // Erases the lock page wherever it lies in the stack, not only on top, so an unlock beneath
    // another page can be played through.
    void removeServerLock() override { std::erase(routes, "/Locker"); }
    // A count rather than a yes or no, because a lock page pushed twice would look the same as one
    // in isServerLockShown().
    int lockPages() const { return static_cast<int>(std::count(routes.begin(), routes.end(), "/Locker")); }

    std::vector<std::string> routes{"/table"};
    QStringList alerts;
    size_t pressed = 0;
};

struct FakePrinter : MessagePrinter {
    void messagePrint(const QString& text) override { printed << text; }
    QStringList printed;
};

struct FakeTickets : UnprintedTickets {
    // The second entry is deliberately empty, so that the sweep test can check that such an entry
    // keeps its place in the controller's list.
    std::vector<std::optional<UnprintedTicket>> getUnPrintedOrders() override {
        ++calls;
        return {UnprintedTicket{"T1", "#12"}, std::nullopt};
    }
    int calls = 0;
};

// One log shared by the cluster head and the link fakes, since only a common list shows the order
// of calls across the two.
struct Events {
    std::vector<std::string> log;
};
struct FakeCluster : ClusterHead {
    explicit FakeCluster(Events& e) : events(e) {}
    // Logs after its 20 ms wait, so the entry marks the end of the head's start and not the moment
    // it was called.
    QCoro::Task<void> initServer() override {
        co_await QCoro::sleepFor(20ms);
        events.log.push_back("initServer");
    }
    Events& events;
};
struct FakeLink : LocalLink {
    explicit FakeLink(Events& e) : events(e) {}
    void loacSyncInit() override { events.log.push_back("loacSyncInit"); }
    void tryConnectAgain() override { events.log.push_back("tryConnectAgain"); }
    void closeSocket() override { events.log.push_back("closeSocket"); }
    Events& events;
};

class GlobalStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 means the simulator isn't listening. A fatal failure in SetUp keeps gtest from
        // running the test body, but TearDown still runs, and there resetting an empty g does no
        // harm.
        ASSERT_NE(office.port, 0);
        g = std::make_unique<GlobalStateController>(Pref::instance());
        screens = std::make_shared<FakeScreens>();
        printer = std::make_shared<FakePrinter>();
        tickets = std::make_shared<FakeTickets>();
        g->setPorts({std::make_shared<NodeServerCalls>(Pref::instance()), screens, printer, tickets, std::make_shared<FakeCluster>(events),
                     std::make_shared<FakeLink>(events)});
        // The timings are set before a test starts any loop. The spins in the tests are chosen
        // against them: 150 ms covers three account waits of 40 ms or two pings of 60 ms, so
        // change both together.
        GlobalStateController::Timings t;
        t.accountWait = 40ms;
        t.statusPing = 60ms;
        t.unprintedSweep = 30ms;
        t.themeReread = 20ms;
        t.linkStart = 50ms;
        g->setTimings(t);
    }
    // The controller has to go before the members do. events is declared after g and would be
    // destroyed first, while the cluster and link fakes handed to the controller still refer to
    // it.
    void TearDown() override { g.reset(); }
    // Sets the user, the terminal and both logged-in flags. It returns void because gtest's fatal
    // assertions compile only in void functions, and a failed one leaves this helper, not the
    // calling test.
    void login() {
        Pref& p = Pref::instance();
        ASSERT_TRUE(p.set(key::USER_ID, "42"));
        ASSERT_TRUE(p.set(key::TERMINAL_ID, "2"));
        ASSERT_TRUE(p.set(key::USER_LOGGED, true));
        ASSERT_TRUE(p.set(key::TERMINAL_LOGGED, true));
    }
    // The simulator's record grows through the whole test, so the result is a running total and
    // later checks must allow for earlier requests.
    int count(const char* path) const { return sim.requestsTo(QLatin1String(path)).size(); }
    void permissions(const Json& reply) {
        // The reply is captured by value because the handler answers requests long after this
        // function has returned.
        sim.on("GET", "/node/permissionRoute/get", [reply](const Request&) { return Reply::json(reply); });
    }
    void fetch() {
        // Requests add up over the test, so a new one is recognised by comparing with the count
        // taken before the call.
        const int before = count("/node/permissionRoute/get");
        g->responsiveListner();
        ASSERT_TRUE(test::waitUntil([&] { return count("/node/permissionRoute/get") > before; }));
        // The count rises when the request reaches the simulator, which is before the controller
        // has handled the reply. The extra 30 ms lets that happen before the caller checks the
        // result.
        test::spin(30);
    }

    test::LocalBackOffice office;
    sim::BackofficeSim& sim = office.sim;
    std::unique_ptr<GlobalStateController> g;
    std::shared_ptr<FakeScreens> screens;
    std::shared_ptr<FakePrinter> printer;
    std::shared_ptr<FakeTickets> tickets;
    Events events;
};

}  // namespace

// Started without a user id, the listener sends nothing and reports that it is waiting. Setting
// USER_ID is enough to release it, with no second call.
TEST_F(GlobalStateTest, PermissionFetchWaitsForAnAccount) {
    g->listienForResponse();
    test::spin(150);
    EXPECT_EQ(count("/node/permissionRoute/get"), 0);
    EXPECT_TRUE(g->waitingForAccount());
    ASSERT_TRUE(Pref::instance().set(key::USER_ID, "42"));
    ASSERT_TRUE(test::waitUntil([&] { return count("/node/permissionRoute/get") == 1; }));
    // Several more waiting periods pass here, to show that the wait ended with one fetch and
    // doesn't repeat it.
    test::spin(150);
    EXPECT_EQ(count("/node/permissionRoute/get"), 1);
    EXPECT_FALSE(g->waitingForAccount());
    EXPECT_EQ(sim.requestsTo("/node/permissionRoute/get").last().query.queryItemValue("res_id"), "42");
    EXPECT_EQ(g->serverPermissions()["ENABLE_KIOSK"], true);  // the simulator's permissions
}

TEST_F(GlobalStateTest, AlertAndServerLockFollowTheReplies) {
    login();
    struct Step {
        const char* what;
        Json reply;
        std::vector<std::string> routesBefore;  // empty: leave as they are
        int alerts;
        bool locked;
        std::vector<std::string> routesAfter;
    };
    // The steps depend on their order, because the controller's lock state and the routes carry
    // over from one to the next. The malformed "no" is expected to leave the lock on only because
    // the two steps before it locked. In the next step {"/table", "/Locker", "/settings"} loses
    // its middle entry and becomes {"/table", "/settings"}.
    const std::vector<Step> steps = {
        {"empty message, unlocked", Json{{"data", {{"alert_message", ""}, {"LOCK", false}}}}, {}, 0, false, {"/table"}},
        {"no data", Json{{"status", false}}, {}, 0, false, {"/table"}},
        {"locked", Json{{"data", {{"LOCK", true}}}}, {}, 0, true, {"/table", "/Locker"}},
        {"locked again", Json{{"data", {{"LOCK", true}}}}, {}, 0, true, {"/table", "/Locker"}},
        {"malformed lock keeps it", Json{{"data", {{"LOCK", "no"}, {"x", 1}}}}, {}, 0, true, {"/table", "/Locker"}},
        {"unlock beneath another page",
         Json{{"data", {{"LOCK", false}}}},
         {"/table", "/Locker", "/settings"},
         0,
         false,
         {"/table", "/settings"}},
        {"unlock elsewhere changes no screen",
         Json{{"data", {{"LOCK", false}}}},
         {"/table", "/customer"},
         0,
         false,
         {"/table", "/customer"}},
        {"message", Json{{"data", {{"alert_message", "Please call support"}, {"LOCK", false}}}}, {}, 1, false, {"/table", "/customer"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (!s.routesBefore.empty()) screens->routes = s.routesBefore;
        // Clearing the alerts makes the expected number count for this step alone, and pressed = 0
        // keeps a new dialog open past the end of the loop.
        screens->alerts.clear();
        screens->pressed = 0;
        permissions(s.reply);
        fetch();
        EXPECT_EQ(screens->alerts.size(), s.alerts);
        EXPECT_EQ(g->serverLocked(), s.locked);
        EXPECT_EQ(screens->routes, s.routesAfter);
    }
    // The last step's dialog is still unanswered here, so the permissions are stored without
    // waiting for the acknowledgement.
    EXPECT_EQ(g->serverPermissions()["alert_message"], "Please call support");
    // "Acknowledge" prints the message and tells the node service.
    EXPECT_TRUE(printer->printed.isEmpty());
    EXPECT_EQ(count("/node/permissionRoute/message_acknowledge"), 0);
    screens->pressed = 1;
    ASSERT_TRUE(test::waitUntil([&] { return count("/node/permissionRoute/message_acknowledge") == 1; }));
    EXPECT_EQ(printer->printed, QStringList{"Please call support"});

    // The lock screen asking again while locked never stacks a second lock page.
    permissions(Json{{"data", {{"LOCK", true}}}});
    // This fetch locks and pushes the one lock page. The two direct calls that follow must find it
    // there and add nothing.
    fetch();
    g->showServerLock();
    g->showServerLock();
    EXPECT_EQ(screens->lockPages(), 1);
}

TEST_F(GlobalStateTest, ConfigurationOnlyForARegisteredTerminal) {
    g->onInit();
    test::spin(100);
    EXPECT_EQ(count("/node/superAdmin/get_kiosk_theme"), 0);
    login();
    g->getCongigurationData();
    ASSERT_TRUE(test::waitUntil([&] { return g->accountConfiguration().contains("kiosk_font"); }));
    EXPECT_EQ(g->accountConfiguration()["kiosk_font"], "#FFFFFF");
    EXPECT_EQ(sim.requestsTo("/node/superAdmin/get_kiosk_theme").last().query.queryItemValue("res_id"), "42");

    // A failed fetch leaves the configuration as it was.
    sim.on("GET", "/node/superAdmin/get_kiosk_theme", [](const Request&) { return Reply::json(Json::object(), 500); });
    g->getCongigurationData();
    ASSERT_TRUE(test::waitUntil([&] { return count("/node/superAdmin/get_kiosk_theme") == 2; }));
    // Gives the controller time to handle the 500 reply. Without it the check could pass simply
    // because the reply hadn't arrived yet.
    test::spin(30);
    EXPECT_EQ(g->accountConfiguration()["kiosk_font"], "#FFFFFF");
}

TEST_F(GlobalStateTest, StatusPingRepeatsWhileLoggedIn) {
    // The loop starts with nobody logged in and stays silent, then picks up the login by itself,
    // without a second refreshTerminals().
    g->refreshTerminals();
    test::spin(150);
    EXPECT_EQ(count("/api/ping_me"), 0);  // nobody logged in
    login();
    ASSERT_TRUE(test::waitUntil([&] { return count("/api/ping_me") >= 2; }));
    const Request r = sim.requestsTo("/api/ping_me").last();
    EXPECT_EQ(r.query.queryItemValue("user_id"), "42");
    EXPECT_EQ(r.query.queryItemValue("terminal_id"), "2");
    EXPECT_EQ(r.query.queryItemValue("os_type"), "windows");
    EXPECT_EQ(r.query.queryItemValue("app_version"), VORN_VERSION);
    // Two or more pings have gone out by now, yet one timer is in use: repeating must not add
    // timers.
    EXPECT_EQ(g->pingTimers(), 1u);
}

TEST_F(GlobalStateTest, TerminalNamesComeFromTheCache) {
    // The first lookup finds an empty cache and fetches the list. Terminal 3 is then answered from
    // that list, so the count stays at 1, while the unknown 9 causes one more fetch before it
    // answers with an empty name.
    EXPECT_EQ(QCoro::waitFor(g->loadOpenedTerminal(2)), "Bar");
    EXPECT_EQ(count("/api/getallterminal"), 1);
    EXPECT_EQ(QCoro::waitFor(g->loadOpenedTerminal(3)), "Kitchen");
    EXPECT_EQ(count("/api/getallterminal"), 1);
    EXPECT_EQ(QCoro::waitFor(g->loadOpenedTerminal(9)), "");
    EXPECT_EQ(count("/api/getallterminal"), 2);

    // A refused or unreadable list answers empty and keeps the cache.
    for (Json reply : {Json{{"status", false}, {"data", Json::array()}}, Json{{"data", Json::array()}}}) {
        sim.on("POST", "/api/getallterminal", [reply](const Request&) { return Reply::json(reply); });
        EXPECT_TRUE(QCoro::waitFor(g->loadTerminals()).empty());
        EXPECT_EQ(g->terminals().size(), 3u);
    }
}

TEST_F(GlobalStateTest, UnprintedSweepOnlyWhenOnAtStart) {
    g->onInit();
    test::spin(120);
    EXPECT_FALSE(g->sweepingUnprinted());
    // Switched on after onInit(), so this controller must go on without sweeping. The second
    // controller below starts with the switch already on.
    ASSERT_TRUE(Pref::instance().set(key::AutoReTryForkitchenPrint, true));
    test::spin(120);
    EXPECT_EQ(tickets->calls, 0);
    EXPECT_TRUE(g->unprintedTickets().empty());

    auto second = std::make_unique<GlobalStateController>(Pref::instance());
    // Just the ticket source is given, so onInit() has to cope with the other ports being null.
    second->setPorts({nullptr, nullptr, nullptr, tickets, nullptr, nullptr});
    GlobalStateController::Timings t;
    t.unprintedSweep = 30ms;
    second->setTimings(t);
    second->onInit();
    // Two calls, not one, prove that the sweep repeats.
    ASSERT_TRUE(test::waitUntil([&] { return tickets->calls >= 2; }));
    ASSERT_EQ(second->unprintedTickets().size(), 2u);
    EXPECT_EQ(second->unprintedTickets()[0]->shortId, "#12");
    EXPECT_FALSE(second->unprintedTickets()[1]);
}

TEST_F(GlobalStateTest, ClusterHeadStartsBeforeTheLink) {
    ASSERT_TRUE(Pref::instance().set(key::CLUSTER_HEAD, true));
    g->onInit();
    // The head needs 20 ms and the link start is set to 50 ms, so all three entries take a moment
    // to arrive. Waiting for the full three lets the next line compare the whole order at once.
    ASSERT_TRUE(test::waitUntil([&] { return events.log.size() == 3; }));
    EXPECT_EQ(events.log, (std::vector<std::string>{"initServer", "loacSyncInit", "tryConnectAgain"}));
    g->closeSocket();
    EXPECT_EQ(events.log.back(), "closeSocket");
}

TEST_F(GlobalStateTest, StaffIdAndTheme) {
    std::vector<int64_t> heard;
    QObject::connect(g.get(), &GlobalStateController::currentStaffIdChanged, [&](int64_t id) { heard.push_back(id); });
    // The preference is written as the text "12" and must arrive as the number 12, both in the
    // getter and in exactly one signal.
    ASSERT_TRUE(Pref::instance().setPref("STAFF_ID", "12"));
    EXPECT_EQ(g->currentStaffId(), 12);
    EXPECT_EQ(heard, std::vector<int64_t>{12});

    EXPECT_FALSE(g->darkTheme());
    g->getTheme();
    EXPECT_TRUE(g->darkTheme());  // "DARK_THEME" defaults to dark
    QCoro::waitFor(g->setTheme(false));
    EXPECT_FALSE(g->darkTheme());
    EXPECT_FALSE(Pref::instance().get(key::DARK_THEME));
    // Covers two theme rereads of 20 ms. Light survives them because setTheme() also stored it, as
    // the line above the spin checks.
    test::spin(40);
    EXPECT_FALSE(g->darkTheme());
}
