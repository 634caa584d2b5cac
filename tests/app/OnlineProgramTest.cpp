/*
 * Runs a complete Program against an event server and a back-office simulator inside the test
 * process. A second socket client plays the sender: its event goes through the server to the
 * program's listener, which opens the alert route, and the scripted host stores the arguments it
 * was opened with. Both connections must be up before anything is emitted.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "BackofficeSim.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "events/SocketIoClient.h"
#include "fakes/SocketIoServer.h"
#include "online/OnlineRoutes.h"
#include "online/OnlineSettings.h"
#include "session/AppServices.h"
#include "store/Store.h"
#include "support/ShellFixture.h"
#include "support/TestSupport.h"

using namespace vorn;

// An order pushed on the cloud event channel reaches the program's own listener and raises the new-order
// alert with that order; with the alert switched off, or for another terminal's note, it raises none.
TEST(OnlineProgram, AnOrderPushedOnTheEventChannelRaisesTheAlert) {
    test::SocketIoServer events;
    ASSERT_TRUE(events.start()) << events.errors().toStdString();
    sim::BackofficeSim sim;
    ASSERT_NE(sim.listen(0), 0);
    // Clears the variables even when a failed ASSERT leaves the test early. Being declared before
    // the program, it is destroyed after it.
    struct Servers {
        ~Servers() {
            qunsetenv("VORN_EVENT_SERVER");
            qunsetenv("VORN_SERVER");
        }
    } servers;
    qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
    qputenv("VORN_EVENT_SERVER", events.url().toString().toUtf8());
    auto pref = Pref::inMemory();
    // User 42 and terminal 2 form the start of the event name "42_2ORDER_EMITTED" used below.
    ASSERT_TRUE(pref->set(key::USER_ID, "42"));
    ASSERT_TRUE(pref->set(key::TERMINAL_ID, "2"));
    test::ShellOnStore shell(*pref);
    AppServices& app = shell.app;
    test::ScriptedHost& host = shell.host;
    const QTemporaryDir& dir = shell.dir;
    std::vector<Json> alerts;
    host.answers[routes::kOnlineOrderAlert] = [&alerts](const Json& args) {
        alerts.push_back(args);
        return RouteResult{};
    };

    Program::Options o;
    o.dataDir = dir.path();
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;
    program.startEventListening();
    ASSERT_TRUE(test::waitUntil([&] { return program.cloudEvents() && program.cloudEvents()->socket().isConnected(); }, 10000));

    events::SocketIoClient shop(events.url());
    shop.connect();
    ASSERT_TRUE(test::waitUntil([&] { return shop.isConnected(); }, 10000));
    const Json order{{"online_order_id", "OOT-900"}, {"order_type", "pickup"}, {"customer_name", "Ana"}, {"data", Json::array()}};
    ASSERT_TRUE(shop.emitEvent("42_2ORDER_EMITTED", Json{{"data", order}}));
    ASSERT_TRUE(test::waitUntil([&] { return alerts.size() == 1; }, 10000));
    EXPECT_EQ(alerts[0]["event"]["data"], order);

    // Switched off, the sound plays and nothing opens.
    ASSERT_TRUE(pref->set(key::SHOW_ELAPSED_ONLINE_ORDER_DIALOG, false));
    ASSERT_TRUE(shop.emitEvent("42_2ORDER_EMITTED", Json{{"data", order}}));
    // A plain string instead of an object with an order.
    ASSERT_TRUE(shop.emitEvent("42_2ORDER_EMITTED", Json("ONLINE_ORDER_TAKEN")));
    // An alert that must not come cannot be waited for, so both events get 1.5 s to arrive.
    test::spin(1500);
    EXPECT_EQ(alerts.size(), 1u);
    shop.disconnect();
    app.nav.setHost(nullptr);
}
