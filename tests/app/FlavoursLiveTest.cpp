#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "BackofficeSim.h"
#include "DemoOnlineOrders.h"
#include "DemoPairing.h"
#include "EscPosDecoder.h"
#include "PrinterSink.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "core/Clock.h"
#include "events/SocketIoClient.h"
#include "fakes/SocketIoServer.h"
#include "online/OnlineSettings.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "session/AppServices.h"
#include "store/Store.h"
#include "support/ShellFixture.h"
#include "support/TestSupport.h"
#include "venue/PrinterObject.h"

using namespace vorn;

// A till, a kitchen display and an online station side by side against one simulator and one event server:
// the till runs in this process, the other two are the `vorn` program itself, each with its own data folder.
namespace {

class QuietConnectivity : public Connectivity {
public:
    QString current() const override { return QStringLiteral("ethernet"); }
};

struct Servers {
    Servers() {
        started = events.start();
        port = sim.listen(0);
        qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
        qputenv("VORN_EVENT_SERVER", events.url().toString().toUtf8());
        shop = std::make_unique<events::SocketIoClient>(events.url());
        shop->connect();
        sim::addDemoOnlineOrders(sim, *shop);
        printer.listen(0);
    }
    ~Servers() {
        qunsetenv("VORN_EVENT_SERVER");
        qunsetenv("VORN_SERVER");
    }
    test::SocketIoServer events;
    bool started = false;
    sim::BackofficeSim sim;
    quint16 port = 0;
    std::unique_ptr<events::SocketIoClient> shop;
    printsink::PrinterSink printer;
    std::string token() const { return sim::demoAccount(sim.fixturesDir()).value("token", ""); }
};

// The settings a registered terminal of the demo account holds.
void signIn(Pref& pref, const Servers& s, const std::string& terminalId) {
    pref.set(key::USER_ID, "42");
    pref.set(key::TERMINAL_ID, terminalId);
    pref.set(key::USER_LOGGED, true);
    pref.set(key::TERMINAL_LOGGED, true);
    pref.set(key::TOKEN, s.token());
}

// A terminal of this process as `main` wires it, on the installed settings and its own folder.
struct LocalTerminal {
    explicit LocalTerminal(const QString& dir) : db(store::Store::open(dir)) {
        if (!db) return;
        app = std::make_unique<AppServices>(Pref::instance(), **db, clock);
        host = std::make_unique<test::ScriptedHost>(app->nav);
        app->nav.setHost(host.get());
        Program::Options o;
        o.dataDir = dir;
        o.connectivity = &net;
        program = std::make_unique<Program>(*app, o);
        started = program->start();
        app->program = program.get();
    }
    ~LocalTerminal() {
        if (app) app->nav.setHost(nullptr);
    }
    Result<std::unique_ptr<store::Store>> db;
    SystemClock clock;
    QuietConnectivity net;
    std::unique_ptr<AppServices> app;
    std::unique_ptr<test::ScriptedHost> host;
    std::unique_ptr<Program> program;
    Status started = fail("no database", Error::Code::Failed);
};

// What registration leaves in a terminal's folder: its settings, the venue's data downloaded, and (so the
// jobs land in this test's printer) the venue's printers pointed at `printerPort`.
QString seedTerminal(Servers& s, const QString& dir, const std::string& terminalId, const std::string& flavour, quint16 printerPort,
                     const std::function<void(Pref&)>& more = {}) {
    auto opened = Pref::open(QDir(dir).filePath(QStringLiteral("settings.json")));
    if (!opened) return QString::fromStdString(opened.error().message);
    Pref::install(std::move(*opened));
    signIn(Pref::instance(), s, terminalId);
    Pref::instance().set(key::SELECTED_FLAVOR, flavour);
    if (more) more(Pref::instance());
    QString failed;
    {
        LocalTerminal t(dir);
        if (!t.started) return QString::fromStdString(t.started.error().message);
        Status st = test::awaitTask(t.app->download.run());
        if (!st) failed = QString::fromStdString(st.error().message);
        store::Store& db = t.program->data().store();
        for (PrinterObject p : db.query<PrinterObject>().findAll()) {
            p.ipAddress = "127.0.0.1";
            p.portNum = std::to_string(printerPort);
            if (Status put = db.put(p); !put) failed = QString::fromStdString(put.error().message);
        }
    }
    Pref::install(nullptr);  // written to the folder as it goes
    return failed;
}

// The `vorn` program in a window of the offscreen platform, on its own data folder.
struct Instance {
    explicit Instance(const QString& dir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VORN_DATA_DIR", dir);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VORN_LOOPBACK_ONLY", "1");
        env.remove("VORN_LOG_QUIET");  // its log says when it joined the channel
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(QStringLiteral(VORN_APP_BINARY), {});
    }
    ~Instance() {
        proc.terminate();
        if (!proc.waitForFinished(5000)) proc.kill();
        proc.waitForFinished(2000);
    }
    // Everything the program wrote so far.
    const QString& output() {
        out += QString::fromLocal8Bit(proc.readAll());
        return out;
    }
    QProcess proc;
    QString out;
};

// The other program's database, read beside it.
bool holdsTicket(const QString& dir, const std::string& ticketId) {
    auto db = store::Store::open(dir);
    return db && TicketsObjectByIndex::getByTicketIdSync(**db, ticketId).has_value();
}

TEST(FlavoursLive, AnOrderSentOnTheTillAndAnOnlineOrderReachTheOtherTerminalsWhileTheyRun) {
    Servers s;
    ASSERT_TRUE(s.started) << s.events.errors().toStdString();
    ASSERT_NE(s.port, 0);
    ASSERT_TRUE(test::waitUntil([&] { return s.shop->isConnected(); }, 10000));

    QTemporaryDir kdsDir, stationDir;
    ASSERT_EQ(seedTerminal(s, kdsDir.path(), "3", "KDS", s.printer.port()).toStdString(), "");
    ASSERT_EQ(seedTerminal(s, stationDir.path(), "100", "VORN_ONLINE_ORDERING", s.printer.port(),
                           [](Pref& p) { p.set(key::AUTO_ACCEPT_ORDER, true); })
                  .toStdString(),
              "");
    // The station registered here, so the simulator's push finds it by name.
    s.sim.upsert(QString::fromLatin1(sim::kRegisteredTerminals), Json::array({Json{{"id", 100}, {"name", "Online"}}}), "id");

    // The till.
    Pref::install(Pref::inMemory());
    signIn(Pref::instance(), s, "1");
    QTemporaryDir tillDir;
    LocalTerminal tillTerminal(tillDir.path());
    ASSERT_TRUE(tillTerminal.started.ok());
    Program& till = *tillTerminal.program;
    const Clock& clock = tillTerminal.clock;
    ASSERT_TRUE(test::awaitTask(tillTerminal.app->download.run()).ok());
    ASSERT_TRUE(test::waitUntil([&] { return till.cloudEvents() && till.cloudEvents()->socket().isConnected(); }, 10000));

    // Both start signed in, at their PIN, and join the channel without anything tapped.
    Instance kds(kdsDir.path()), station(stationDir.path());
    ASSERT_TRUE(test::waitUntil([&] { return kds.output().contains(QStringLiteral("Connected ")); }, 20000)) << kds.output().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return station.output().contains(QStringLiteral("Connected ")); }, 20000))
        << station.output().toStdString();

    // An order sent on the till: stored for upload, sent up, and the other terminals are told.
    TicketsObject t = TicketsObject::fromJson(s.sim.records("ticket").at(0));
    t.ticketId = "1766000000001";
    t.transId = "1766000000001-1";
    t.ticketStatus = "UNPAID";
    t.createAt = t.updateAt = clock.nowMs();
    t.writeKds = {};
    t.isSync = 0;
    ASSERT_TRUE(till.data().store().putLocal(t).ok());
    OrderObject line = OrderObject::fromJson(s.sim.records("orders").at(0));
    line.id.reset();
    line.orderId = "17660000000011";
    line.ticketId = t.ticketId;
    line.transId = "17660000000011-1";
    line.productId = 121;
    line.updateAt = clock.nowMs();
    line.isSync = 0;
    ASSERT_TRUE(till.data().store().putLocal(line).ok());
    QElapsedTimer sent;
    sent.start();
    till.sync().upSync();
    ASSERT_TRUE(test::waitUntil([&] { return holdsTicket(kdsDir.path(), t.ticketId); }, 10000)) << kds.output().toStdString();
    EXPECT_LT(sent.elapsed(), 5000);

    // An online order pushed to the station: accepted there (it accepts by itself) and printed in the kitchen.
    QNetworkAccessManager nam;
    QNetworkRequest push(QUrl(s.sim.baseUrl() + QStringLiteral("/demo/online-order")));
    push.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = nam.post(push, QByteArrayLiteral("{\"terminal\": \"Online\"}"));
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 5000));
    const Json answer = Json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    ASSERT_TRUE(answer.is_object() && answer.value("status", false)) << answer.dump();
    const std::string orderId = answer.value("online_order_id", "");
    EXPECT_EQ(answer["events"], Json::array({"42_100ORDER_EMITTED"}));
    sent.restart();
    ASSERT_TRUE(test::waitUntil([&] { return holdsTicket(stationDir.path(), orderId); }, 10000)) << station.output().toStdString();
    EXPECT_LT(sent.elapsed(), 5000);
    ASSERT_TRUE(test::waitUntil([&] { return !s.printer.jobs().isEmpty(); }, 10000)) << station.output().toStdString();
    const QStringList printed = printsink::EscPosDecoder::lines(printsink::EscPosDecoder::decode(s.printer.jobs().constLast()));
    EXPECT_TRUE(printed.join('\n').contains(QStringLiteral("Eggs Benedict"))) << printed.join('\n').toStdString();
    // The kitchen display and the till were not meant: the order is the station's alone.
    EXPECT_FALSE(holdsTicket(kdsDir.path(), orderId));
    EXPECT_FALSE(till.data().tickets().getTicketById(orderId).has_value());
}

// Whatever the flavour, a signed-in terminal listens from the start: the kitchen display too, which has no
// table screen to start it; and a screen that watches the channel hears each health check, so its
// "Online" follows the connection within 5 s instead of waiting for its own minute.
TEST(FlavoursLive, ASignedInTerminalOfEveryFlavourListensFromTheStart) {
    Servers s;
    ASSERT_TRUE(s.started) << s.events.errors().toStdString();
    for (Flavor f : {Flavor::KDS, Flavor::VORN_ONLINE_ORDERING, Flavor::VORN}) {
        SCOPED_TRACE(Config::flavorName(f));
        Config::setAppFlavor(f);
        Pref::install(Pref::inMemory());
        Pref& pref = Pref::instance();
        signIn(pref, s, "3");
        QTemporaryDir dir;
        LocalTerminal terminal(dir.path());
        ASSERT_TRUE(terminal.started.ok());
        Program& program = *terminal.program;
        AppServices& app = *terminal.app;
        ASSERT_NE(program.cloudEvents(), nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return program.cloudEvents()->socket().isConnected(); }, 10000));
        // The account's notices are heard: the listener on the account's own event is there.
        EXPECT_TRUE(program.cloudEvents()->socket().hasListeners("42"));
        EXPECT_TRUE(program.cloudEvents()->socket().hasListeners("42_3ORDER_EMITTED"));
        QObject screen;
        int told = 0;
        program.tableHooks().watch(&screen, [&] { ++told; });
        ASSERT_TRUE(test::waitUntil([&] { return told > 0 && program.tableHooks().eventsOnline(); }, 7000));
        // Started again after registration, under the names it has then, without a second connection.
        pref.set(key::TERMINAL_ID, "4");
        ASSERT_TRUE(app.startEvents);
        app.startEvents();
        EXPECT_TRUE(program.cloudEvents()->socket().hasListeners("42_4ORDER_EMITTED"));
    }
    Pref::install(nullptr);
    Config::setAppFlavor(Flavor::VORN);
}

// The push route answers what it did, and says what is wrong with a request it cannot serve.
TEST(FlavoursLive, TheDemoPushRefusesWhatItCannotSend) {
    Servers s;
    ASSERT_TRUE(s.started) << s.events.errors().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return s.shop->isConnected(); }, 10000));
    struct Case {
        const char* body;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"", 404, "no terminal has registered"},
        {"{\"terminal\": \"Nowhere\"}", 404, "no terminal named"},
        {"{\"terminal_id\": \"x\"}", 422, "terminal's number"},
        {"[1]", 422, "JSON object"},
        {"{\"terminal_id\": 7, \"deliver_in\": -5}", 422, "deliver_in"},
        {"{\"terminal_id\": 7, \"order_type\": 3}", 422, "order_type"},
        {"{\"terminal_id\": 7, \"order_type\": \"delivery\"}", 200, "42_7ORDER_EMITTED"},
    };
    QNetworkAccessManager nam;
    for (const Case& c : cases) {
        QNetworkRequest push(QUrl(s.sim.baseUrl() + QStringLiteral("/demo/online-order")));
        QNetworkReply* reply = nam.post(push, QByteArray(c.body));
        ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 5000)) << c.body;
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status) << c.body;
        EXPECT_TRUE(reply->readAll().contains(c.says)) << c.body;
        reply->deleteLater();
    }
    // The pushed order waits in the shop's pending list for the station's accept or reject.
    const Json kept = s.sim.records("online_orders");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["order_status"], "PENDING");
    EXPECT_EQ(kept[0]["orderData"]["order_type"], "delivery");
}

}  // namespace
