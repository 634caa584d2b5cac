// The cloud sync against the back-office simulator, run as its own process on loopback:
//  - the up-sync of a backlog of 10,000 tickets and 50,000 lines (a few days offline): time until every
//    row is marked, the peak memory of this process during it, and the number of requests;
//  - the first download of a catalogue of 20,000 and of 50,000 products: time from the request to the
//    products stored, and the peak memory of this process above its start, which must stay flat with the
//    catalogue's size (the simulator, a process of its own, is not counted).
// The database runs with synchronous=FULL, as the till does.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "store/Store.h"
#include "sync/SyncController.h"

#include "SilentRelay.h"

using namespace vorn;

namespace {

constexpr int kTickets = 10000;
constexpr int kLinesPerTicket = 5;
constexpr int kProducts = 20000;  // the catalogue the up-sync's simulator serves
constexpr int64_t kNow = 1762000000000;

// One terminal: its settings, its database file and its sync.
struct Terminal {
    SystemClock clock;
    IdSource ids{clock};
    std::unique_ptr<Pref> pref = Pref::inMemory();
    Navigator nav;
    Dialogs dialogs{nav};
    SilentRelay relay;
    std::unique_ptr<DatabaseController> data;
    std::unique_ptr<SyncController> sync;

    explicit Terminal(const QString& dir) {
        pref->set(key::TERMINAL_ID, "7");
        pref->set(key::USER_ID, "42");
        DatabaseOptions o;
        o.directory = dir;
        o.fullSync = true;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, o);
        if (!data->initialiseDbs()) {
            std::fprintf(stderr, "cannot open the database in %s\n", qPrintable(dir));
            std::exit(1);
        }
        sync = std::make_unique<SyncController>(*pref, clock, *data);
    }
};

int64_t statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string want = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.rfind(want, 0) == 0) return std::stoll(line.substr(want.size()));
    return -1;
}
// Starts the peak-memory mark afresh (Linux: "5" resets VmHWM to the current RSS).
void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// The simulator as a process of its own on loopback; the program's servers point at it.
struct SimProcess {
    QProcess p;
    QString url;
    explicit SimProcess(const QString& fixtures) {
        p.setProgram(QStringLiteral(VORN_SIM_BINARY));
        p.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fixtures"), fixtures});
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start();
        while (url.isEmpty() && p.waitForReadyRead(10000)) {
            const QString line = QString::fromUtf8(p.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("listening on "))) url = line.mid(13);
        }
        if (url.isEmpty()) {
            std::fprintf(stderr, "the simulator did not start\n");
            std::exit(1);
        }
    }
    ~SimProcess() {
        p.kill();
        p.waitForFinished(3000);
    }
};

std::string ticketIdOf(int i) { return "7" + std::to_string(kNow + int64_t(i) * 1000); }

// A backlog the terminal built offline: tickets paid and their lines, none uploaded.
void fillBacklog(DatabaseController& data) {
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    tickets.reserve(kTickets);
    lines.reserve(kTickets * kLinesPerTicket);
    for (int i = 0; i < kTickets; ++i) {
        TicketsObject t;
        t.ticketId = ticketIdOf(i);
        t.userId = 42;
        t.terminalId = 7;
        t.ticketType = "takeout";
        t.ticketStatus = "PAID";
        t.subtotal = t.paid = 22.5;
        t.shortId = "#" + std::to_string(i % 200);
        t.createBy = 3;
        t.createAt = t.updateAt = kNow + int64_t(i) * 1000;
        t.payAt = t.updateAt;
        t.payBy = 3;
        t.transId = std::to_string(kNow + int64_t(i) * 1000) + "17";
        t.editedTerminal = 7;
        t.isSync = 0;
        tickets.push_back(std::move(t));
        for (int k = 0; k < kLinesPerTicket; ++k) {
            OrderObject o;
            o.orderId = ticketIdOf(i) + std::to_string(k);
            o.ticketId = ticketIdOf(i);
            o.userId = 42;
            o.productId = 1 + (i + k) % 400;
            o.productCount = 1;
            o.terminalId = 7;
            o.tempRate = 4.5;
            o.createBy = 3;
            o.kotPrint = 1;
            o.kitchenNote = k == 0 ? std::optional<std::string>("no sugar") : std::nullopt;
            o.updateAt = kNow + int64_t(i) * 1000 + k;
            o.transId = o.orderId + "3";
            o.editedTerminal = 7;
            o.batch = std::to_string(kNow);
            o.isSync = 0;
            lines.push_back(std::move(o));
        }
    }
    store::Store& db = data.store();
    Status st = db.write([&]() -> Status {
        if (Status a = db.putAllLocal(tickets); !a) return a;
        return db.putAllLocal(lines);
    });
    if (!st) {
        std::fprintf(stderr, "backlog: %s\n", st.error().message.c_str());
        std::exit(1);
    }
}

// Writes the demo fixtures with a catalogue of `n` products made from the demo's first product.
QString catalogueFixtures(const QString& dir, int n) {
    QFile demo(QStringLiteral(VORN_SIM_FIXTURES_DIR "/downloads/product.json"));
    demo.open(QIODevice::ReadOnly);
    const QByteArray text = demo.readAll();
    const Json first = Json::parse(text.constData(), text.constData() + text.size()).at(0);
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json p = first;
        p["id"] = i;
        p["name"] = "Product " + std::to_string(i);
        p["code"] = "C" + std::to_string(100000 + i);
        p["sale_price"] = 3.5 + (i % 17) * 0.25;
        list.push_back(std::move(p));
    }
    QDir(dir).mkpath(QStringLiteral("downloads"));
    QFile out(QDir(dir).filePath(QStringLiteral("downloads/product.json")));
    out.open(QIODevice::WriteOnly);
    out.write(QByteArray::fromStdString(list.dump()));
    return dir;
}

SimProcess* gSim = nullptr;

// Simulators serving other catalogue sizes, each started once (before the timing) and stopped before the
// program ends.
struct OtherSim {
    QTemporaryDir dir;
    std::unique_ptr<SimProcess> sim;
};
std::map<int, OtherSim> gOtherSims;

SimProcess& catalogueSim(int n) {
    if (n == kProducts) return *gSim;
    OtherSim& o = gOtherSims[n];
    if (!o.sim) o.sim = std::make_unique<SimProcess>(catalogueFixtures(o.dir.path(), n));
    return *o.sim;
}

void BM_UpSyncBacklog(benchmark::State& state) {
    qputenv("VORN_SERVER", gSim->url.toUtf8());
    for (auto _ : state) {
        QTemporaryDir dir;
        Terminal t(dir.path());
        fillBacklog(*t.data);
        malloc_trim(0);  // what earlier runs freed must not hide this one's peak
        const int64_t rssBefore = statusKb("VmRSS");
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        const bool sent = QCoro::waitFor(t.sync->allUpsync());
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int64_t peak = statusKb("VmHWM");
        state.SetIterationTime(secs);
        const int64_t left = t.sync->pendingSales().value();
        if (!sent || left != 0) state.SkipWithError("the backlog was not uploaded whole");
        state.counters["requests"] = double(t.sync->uploadRequests());
        state.counters["peak_MB_above_start"] = double(peak - rssBefore) / 1024.0;
    }
}
BENCHMARK(BM_UpSyncBacklog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void BM_FirstCatalogueDownload(benchmark::State& state) {
    const int products = static_cast<int>(state.range(0));
    qputenv("VORN_SERVER", catalogueSim(products).url.toUtf8());
    for (auto _ : state) {
        QTemporaryDir dir;
        Terminal t(dir.path());
        malloc_trim(0);
        const int64_t rssBefore = statusKb("VmRSS");
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        Status st = QCoro::waitFor(t.sync->downSync(std::string("syncProducts")));
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int64_t peak = statusKb("VmHWM");
        state.SetIterationTime(secs);
        const int64_t n = t.data->store().query<ProductObject>().count();
        state.counters["peak_MB_above_start"] = double(peak - rssBefore) / 1024.0;
        if (!st || n != products) state.SkipWithError("the catalogue did not arrive whole");
        state.counters["products"] = double(n);
    }
}
BENCHMARK(BM_FirstCatalogueDownload)
    ->Arg(kProducts)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Log::setEchoToStderr(false);
    QTemporaryDir fixtures;
    SimProcess sim(catalogueFixtures(fixtures.path(), kProducts));
    gSim = &sim;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gOtherSims.clear();
    return 0;
}
