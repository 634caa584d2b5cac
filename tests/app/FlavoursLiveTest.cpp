#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <set>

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
#include "data/DataSettings.h"
#include "kiosk/KioskSettings.h"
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

// A terminal registered at the simulator as its terminal page registers it: its id and its own order-number
// code.
struct Registered {
    std::string id;
    std::string code;
};
Registered registerTerminal(Servers& s, const std::string& name, const std::string& device) {
    sim::BackofficeSim::Request r;
    r.method = QStringLiteral("POST");
    r.path = QStringLiteral("/api/terminal");
    r.body = QByteArray::fromStdString(Json{{"name", name}, {"user_id", 42}, {"device_id", device}}.dump());
    r.headers.append({QByteArray("Authorization"), QByteArray::fromStdString("Bearer " + s.token())});
    const Json j =
        Json::parse(s.sim.handler(QStringLiteral("POST"), QStringLiteral("/api/terminal"))(r).body.toStdString(), nullptr, false);
    if (!j.is_object() || !j.value("status", false)) return {};
    return {std::to_string(j["data"].value("id", 0)), j["data"].value("short_code", "")};
}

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
    explicit Instance(const QString& dir, const QStringList& args = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VORN_DATA_DIR", dir);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VORN_LOOPBACK_ONLY", "1");
        env.remove("VORN_LOG_QUIET");  // its log says when it joined the channel
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::MergedChannels);
        proc.start(QStringLiteral(VORN_APP_BINARY), args);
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

// The short number another program stored for a ticket; empty when it holds none.
std::string shortIdAt(const QString& dir, const std::string& ticketId) {
    auto db = store::Store::open(dir);
    if (!db) return {};
    auto t = TicketsObjectByIndex::getByTicketIdSync(**db, ticketId);
    return t && t->shortId ? *t->shortId : std::string();
}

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

    // Each registered as the README says: the kitchen display as Kitchen, the station and the kiosk under new
    // names; the registration gives each its own order-number code.
    const Registered tillAt = registerTerminal(s, "Front Counter", "till"), kdsAt = registerTerminal(s, "Kitchen", "kds"),
                     stationAt = registerTerminal(s, "Online", "station"), kioskAt = registerTerminal(s, "Kiosk", "kiosk");
    ASSERT_EQ(tillAt.id, "1");
    ASSERT_EQ(kdsAt.id, "3");
    ASSERT_FALSE(stationAt.id.empty());
    ASSERT_FALSE(kioskAt.id.empty());
    const std::set<std::string> codes{tillAt.code, kdsAt.code, stationAt.code, kioskAt.code};
    ASSERT_EQ(codes.size(), 4u);
    auto withCode = [](const Registered& r, std::function<void(Pref&)> more = {}) {
        return [r, more](Pref& p) {
            p.set(key::terminal_short_code, r.code);
            if (more) more(p);
        };
    };
    QTemporaryDir kdsDir, stationDir, kioskDir, displayDir;
    ASSERT_EQ(seedTerminal(s, kdsDir.path(), kdsAt.id, "KDS", s.printer.port(), withCode(kdsAt)).toStdString(), "");
    ASSERT_EQ(seedTerminal(s, stationDir.path(), stationAt.id, "VORN_ONLINE_ORDERING", s.printer.port(),
                           withCode(stationAt, [](Pref& p) { p.set(key::AUTO_ACCEPT_ORDER, true); }))
                  .toStdString(),
              "");
    ASSERT_EQ(seedTerminal(s, kioskDir.path(), kioskAt.id, "KIOSK", s.printer.port(),
                           withCode(kioskAt, [](Pref& p) { p.set(key::PAY_AT_COUNTER, true); }))
                  .toStdString(),
              "");

    // The till.
    Pref::install(Pref::inMemory());
    signIn(Pref::instance(), s, tillAt.id);
    Pref::instance().set(key::terminal_short_code, tillAt.code);
    QTemporaryDir tillDir;
    LocalTerminal tillTerminal(tillDir.path());
    ASSERT_TRUE(tillTerminal.started.ok());
    Program& till = *tillTerminal.program;
    const Clock& clock = tillTerminal.clock;
    ASSERT_TRUE(test::awaitTask(tillTerminal.app->download.run()).ok());
    ASSERT_TRUE(test::waitUntil([&] { return till.cloudEvents() && till.cloudEvents()->socket().isConnected(); }, 10000));

    // All start signed in, at their PIN, and join the channel without anything tapped; the customer display
    // joins it under its id.
    Instance kds(kdsDir.path()), station(stationDir.path()), kiosk(kioskDir.path());
    Instance display(displayDir.path(), {QStringLiteral("--customer-display"), QStringLiteral("--id"), QStringLiteral("5c0ffee")});
    for (Instance* i : {&kds, &station, &kiosk})
        ASSERT_TRUE(test::waitUntil([&] { return i->output().contains(QStringLiteral("Connected ")); }, 20000))
            << i->output().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return display.output().contains(QStringLiteral("joined the event server at")); }, 20000))
        << display.output().toStdString();

    // An order sent on the till: stored for upload, sent up, and the other terminals are told.
    TicketsObject t = TicketsObject::fromJson(s.sim.records("ticket").at(0));
    t.ticketId = "1766000000001";
    t.transId = "1766000000001-1";
    t.ticketStatus = "UNPAID";
    t.createAt = t.updateAt = clock.nowMs();
    t.writeKds = {};
    t.isSync = 0;
    t.shortId = test::awaitTask(till.data().relay().getShortId());  // the till's own numbering
    ASSERT_EQ(t.shortId.value_or(""), "#" + tillAt.code + "1");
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
    EXPECT_EQ(shortIdAt(kdsDir.path(), t.ticketId), "#" + tillAt.code + "1");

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
    // Accepted, it is numbered by the station, and reaches the kitchen display as its own card: its number is
    // not the till's.
    const std::string accepted = shortIdAt(stationDir.path(), orderId);
    EXPECT_EQ(accepted, "#" + stationAt.code + "1");
    ASSERT_TRUE(test::waitUntil([&] { return holdsTicket(kdsDir.path(), orderId); }, 15000)) << station.output().toStdString();
    EXPECT_EQ(shortIdAt(kdsDir.path(), orderId), accepted);
    EXPECT_NE(accepted, t.shortId.value_or(""));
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
