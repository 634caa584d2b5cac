// The cloud sync as the running program has it: the first download runs the full sync into the program's
// data service, and signing out goes through the sync, which refuses while sales wait.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/ShellFixture.h"
#include "session/AppServices.h"
#include "app/Program.h"
#include "app/ShellRoutes.h"
#include "app/DeviceAdapters.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "support/BackOfficeSupport.h"
#include "support/TestSupport.h"
#include "platform/AppPlatform.h"
#include "tables/TableScreenServices.h"
#include "tables/TableScreenState.h"

using namespace vorn;
using Reply = sim::BackofficeSim::Reply;
using Request = sim::BackofficeSim::Request;

namespace {

// Reports nothing: the watcher stays quiet.
class QuietConnectivity : public Connectivity {
public:
    QString current() const override { return QStringLiteral("ethernet"); }
};

// Terminal 2 of account 42, signed in.
void signedIn(Pref& pref) {
    ASSERT_TRUE(pref.set(key::USER_ID, "42"));
    ASSERT_TRUE(pref.set(key::TERMINAL_ID, "2"));
    ASSERT_TRUE(pref.set(key::USER_LOGGED, true));
    ASSERT_TRUE(pref.set(key::TERMINAL_LOGGED, true));
}

// The program's options over the shell's folder, the network watcher quiet.
Program::Options quietProgram(const QTemporaryDir& dir, QuietConnectivity& net) {
    Program::Options o;
    o.dataDir = dir.path();
    o.connectivity = &net;
    return o;
}

}  // namespace

TEST(SyncWiring, TheProgramSyncsAndSignsOutThroughTheBackOffice) {
    test::LocalBackOffice office;
    Pref& pref = Pref::instance();
    ASSERT_NO_FATAL_FAILURE(signedIn(pref));

    test::ShellOnStore shell(pref);
    AppServices& app = shell.app;
    test::ScriptedHost& host = shell.host;
    QuietConnectivity net;
    Program::Options o = quietProgram(shell.dir, net);
    Program program(app, o);
    ASSERT_TRUE(program.start().ok());
    app.program = &program;

    // What registration, the home check and the lock screen's "Sync" run.
    Status st = test::awaitTask(app.download.run());
    ASSERT_TRUE(st.ok()) << st.error().message;
    EXPECT_GT(program.data().store().query<ProductObject>().count(), 10);
    EXPECT_TRUE(program.data().tickets().getTicketById("11762000000000").has_value());
    EXPECT_EQ(office.sim.requestsTo("/api/product").size(), 1);

    // The product list's sync asks the back office to make every terminal sync, and says when it did not.
    ShellSyncRefresh refresh([&program]() { return &program.sync(); }, [&program]() { return &program.syncController(); });
    Status asked = test::awaitTask(refresh.syncRefresh());
    EXPECT_TRUE(asked.ok()) << asked.error().message;
    ASSERT_EQ(office.sim.requestsTo("/api/forcepush").size(), 1u);
    EXPECT_EQ(office.sim.requestsTo("/api/forcepush")[0].json()["data"], "FORCEPUSH");
    office.sim.on("POST", "/api/forcepush", [](const Request&) { return Reply::json(Json{{"status", false}}, 503); });
    Status refused = test::awaitTask(refresh.syncRefresh());
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("not asked to sync"), std::string::npos) << refused.error().message;

    // A sale that cannot reach the back office keeps the terminal signed in, and says so.
    TicketsObject t = TicketsObject::fromJson(office.sim.records("ticket").at(0));
    t.ticketId = "2000";
    t.transId = "2000-1";
    t.isSync = 0;
    ASSERT_TRUE(program.data().store().putLocal(t).ok());
    office.sim.on("POST", "/api/up-sync", [](const Request&) { return Reply::json(Json{{"status", false}}, 503); });
    host.answers[QStringLiteral("showAlert")] = test::answer(RouteResult{});
    QCoro::waitFor(app.logout());
    EXPECT_TRUE(pref.get(key::USER_LOGGED));
    EXPECT_TRUE(program.data().tickets().getTicketById("2000").has_value());
    EXPECT_TRUE(host.sawDialog("Sign out"));
    EXPECT_NE(app.nav.currentName(), routes::kLogin);

    office.sim.on("POST", "/api/up-sync", [](const Request& r) {
        Json ids = Json::array();
        for (const auto& tk : r.json()["data"].value("ticket", Json::array())) ids.push_back(tk["trans_id"]);
        return Reply::json(Json{{"status", true}, {"ticket_trans_ids", ids}});
    });
    QCoro::waitFor(app.logout());
    EXPECT_FALSE(pref.get(key::USER_LOGGED));
    EXPECT_FALSE(program.data().tickets().getTicketById("2000").has_value());
    EXPECT_EQ(app.nav.currentName(), routes::kLogin);
    app.nav.setHost(nullptr);
}

// Back in the foreground, the table screen brings the venue's changes down: what waits goes up, then the
// aggregate download runs.
TEST(SyncWiring, TheTableScreenSyncsWhenTheProgramIsResumed) {
    test::LocalBackOffice office;
    Pref& pref = Pref::instance();
    ASSERT_NO_FATAL_FAILURE(signedIn(pref));
    ASSERT_TRUE(pref.set(key::TOKEN, "sim-demo-token-7f3c2a"));

    test::ShellOnStore shell(pref);
    QuietConnectivity net;
    Program program(shell.app, quietProgram(shell.dir, net));
    ASSERT_TRUE(program.start().ok());
    shell.app.program = &program;

    TableScreenServices s;
    s.nav = &shell.app.nav;
    s.dialogs = &shell.app.dialogs;
    s.gate = &shell.app.gate;
    s.pref = &pref;
    s.clock = &shell.app.clock;
    s.data = &program.data();
    s.tables = &program.tables();
    s.hooks = &program.tableHooks();
    s.platform = &program.tableContext().platform;
    TableScreenState table(s);
    table.start();
    // The platform says the program is in the foreground again.
    AppPlatform& platform = program.tableContext().platform;
    auto resume = [&platform]() { Q_EMIT platform.resumed(); };
    const QString aggregate = QStringLiteral("/api/down-sync");
    EXPECT_EQ(office.sim.requestsTo(aggregate).size(), 0);
    resume();
    ASSERT_TRUE(test::waitUntil([&] { return office.sim.requestsTo(aggregate).size() == 1; }, 8000));
    shell.app.nav.setHost(nullptr);
}
