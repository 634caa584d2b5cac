#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/ShellFixture.h"
#include "session/AppServices.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "app/ShellRoutes.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "store/Store.h"
#include "support/BackOfficeSupport.h"
#include "support/TestSupport.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

// The start-up path of the entry point, piece for piece: the shell's services, the program's services on
// the same database, the global state made by the program, then its start-up duties. A back office that
// keeps the terminal locked must meet the lock page after a restart.
TEST(ProgramWiring, ARestartedTerminalMeetsTheBackOfficesLock) {
    test::LocalBackOffice office;
    office.sim.on("GET", "/node/permissionRoute/get", [](const Request&) {
        return Reply::json(Json{{"status", true}, {"data", {{"LOCK", true}}}});
    });
    Pref& pref = Pref::instance();
    ASSERT_TRUE(pref.set(key::USER_ID, "42"));
    ASSERT_TRUE(pref.set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref.set(key::USER_LOGGED, true));
    ASSERT_TRUE(pref.set(key::TERMINAL_LOGGED, true));

    QTemporaryDir dir;
    auto db = store::Store::open(dir.path());
    ASSERT_TRUE(db.ok());
    SystemClock clock;
    AppServices app(pref, **db, clock);
    test::ScriptedHost host(app.nav);
    app.nav.setHost(&host);
    Program::Options o;
    o.dataDir = dir.path();
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;
    EXPECT_TRUE(program.data().isReady());
    auto global = program.makeGlobalState();
    EXPECT_EQ(app.duties, global.get());
    global->onInit();

    ASSERT_TRUE(test::waitUntil([&] { return global->serverLocked(); }, 5000));
    EXPECT_TRUE(test::waitUntil([&] { return app.nav.currentName() == QString::fromLatin1(kLockerRoute); }, 2000))
        << app.nav.currentName().toStdString();
    EXPECT_GE(office.sim.requestsTo("/node/permissionRoute/get").size(), 1);
    app.nav.setHost(nullptr);
}
