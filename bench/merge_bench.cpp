// The download ingest above the parser, and the order screen's product search:
//  - a first download of 20,000 products and 20,000 order lines, stored and merged by the data service into
//    a database that already holds 100,000 tickets, against a bare loop of prepared INSERTs writing the same
//    rows, as stored, into a copy of the same database (one transaction per kind in both);
//  - the product search as typed, one keystroke after another, over 20,000 products, first 20 matches.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "SilentRelay.h"
#include "InTurns.h"
#include "StoredRows.h"

using namespace vorn;

namespace {

constexpr int kTickets = 100000;
constexpr int kProducts = 20000;
constexpr int kLines = 20000;
constexpr int64_t kNow = 1762000000000;

// The services a data service needs, for a database file of its own.
struct Terminal {
    FakeClock clock{kNow};
    IdSource ids{clock};
    std::unique_ptr<Pref> pref = Pref::inMemory();
    Navigator nav;
    Dialogs dialogs{nav};
    SilentRelay relay;
    std::unique_ptr<DatabaseController> data;

    Terminal(const QString& dir, const QString& file) {
        pref->set(key::TERMINAL_ID, "42");
        DatabaseOptions o;
        o.directory = dir;
        o.fileName = file;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, o);
        if (!data->initialiseDbs()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            std::exit(1);
        }
    }
};

std::vector<ProductObject> products(int n) {
    std::vector<ProductObject> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i) {
        ProductObject p;
        p.id = i;
        p.categoryId = i % 12;
        p.subcategoryId = i % 5 ? std::optional<int64_t>(i % 40) : std::nullopt;
        p.userId = 1;
        p.name = "Product " + std::to_string(i) + (i % 7 ? " Latte" : " Crème brûlée");
        p.shortName = "P" + std::to_string(i);
        p.description = "A product of the benchmark menu";
        p.salePrice = 3.5 + (i % 17) * 0.25;
        p.color = "#303030";
        p.vatId = "GST";
        p.code = "C" + std::to_string(100000 + i);
        p.askprice = p.askqty = p.kitchennote = p.weight = 0;
        p.discountable = 1;
        p.cost = 1.25;
        p.isDelete = i % 50 == 0 ? 1 : 0;
        p.createdAt = rec::DateTime::parseIso("2024-03-01T09:00:00.000Z");
        p.updatedAt = rec::DateTime::parseIso("2024-03-02T09:00:00.000Z");
        p.isInventory = 0;
        p.position = i % 30;
        p.show_only = p.is_inactive = p.isHidden = 0;
        p.is_sync = 1;
        p.inactive_reason = "";
        out.push_back(std::move(p));
    }
    return out;
}

std::string ticketIdOf(int i) { return "42" + std::to_string(kNow - int64_t(kTickets - i) * 26000) + "0"; }

// Lines of the stored tickets made on other terminals, none of them here yet.
std::vector<OrderObject> lines(int n) {
    std::vector<OrderObject> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        OrderObject o;
        o.orderId = "77" + std::to_string(kNow + i) + std::to_string(i % 10);
        o.ticketId = ticketIdOf(kTickets - 1 - i % 5000);
        o.userId = 42;
        o.productId = 1 + i % 400;
        o.productCount = 1;
        o.terminalId = 77;
        o.tempRate = 4;
        o.createBy = 3;
        o.kotPrint = 1;
        o.updateAt = kNow + i;
        o.transId = std::to_string(kNow + i) + "5";
        o.editedTerminal = 77;
        o.batch = std::to_string(kNow * 1000);
        o.isSync = 0;
        out.push_back(std::move(o));
    }
    return out;
}

void fillTemplate(const QString& dir) {
    Terminal t(dir, QStringLiteral("template.db"));
    std::vector<TicketsObject> tickets;
    tickets.reserve(kTickets);
    for (int i = 0; i < kTickets; ++i) {
        TicketsObject x;
        x.ticketId = ticketIdOf(i);
        x.terminalId = 42;
        x.ticketType = "dining";
        x.ticketStatus = i % 50 == 0 ? "UNPAID" : "PAID";
        x.subtotal = x.paid = 20;
        x.createAt = x.updateAt = kNow - int64_t(kTickets - i) * 26000;
        x.isSync = 1;
        x.transId = std::to_string(x.createAt) + "1";
        tickets.push_back(std::move(x));
    }
    if (!t.data->store().putAllLocal(tickets)) {
        std::fprintf(stderr, "filling the template failed\n");
        std::exit(1);
    }
}

// A fresh copy of the database of 100,000 tickets.
QString copyOfTemplate(const QTemporaryDir& dir, int n) {
    const QString file = QStringLiteral("copy%1.db").arg(n);
    QFile::remove(dir.filePath(file));
    if (!QFile::copy(dir.filePath(QStringLiteral("template.db")), dir.filePath(file))) std::exit(1);
    return file;
}

// A copy's file and what SQLite left beside it, once its run is over: the rounds would otherwise keep a
// database of 100,000 tickets each.
void removeCopy(const QTemporaryDir& dir, const QString& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(dir.filePath(file + QLatin1String(suffix)));
}

QTemporaryDir* gDir = nullptr;
int gCopies = 0;  // a fresh file for every timed write

// The first download taken by the data service into a fresh copy of the template: the seconds of the take.
double timedFirstDownload(const std::vector<ProductObject>& ps, const std::vector<OrderObject>& ls) {
    const QString file = copyOfTemplate(*gDir, ++gCopies);
    auto t = std::make_unique<Terminal>(gDir->path(), file);
    auto p = ps;
    auto l = ls;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = t->data->ingest().take<ProductObject>(std::move(p)) && t->data->ingest().take<OrderObject>(std::move(l));
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t.reset();
    removeCopy(*gDir, file);
    if (!ok) {
        std::fprintf(stderr, "ingest failed\n");
        std::exit(1);
    }
    return secs;
}

// The products and lines exactly as the data service stored them (the products' search columns included, the
// lines marked as uploaded), read back from one first download into a copy of the template.
std::vector<bench::StoredRows> storedRows() {
    {
        Terminal t(gDir->path(), copyOfTemplate(*gDir, 0));
        if (!t.data->ingest().take<ProductObject>(products(kProducts)) || !t.data->ingest().take<OrderObject>(lines(kLines))) std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(gDir->filePath(QStringLiteral("copy0.db")).toUtf8().constData(), &db);
    std::vector<bench::StoredRows> out{bench::readStoredRows(db, "ProductObject"), bench::readStoredRows(db, "OrderObject")};
    sqlite3_close(db);
    return out;
}

// The same rows written by the bare insert loop into a fresh copy of the template.
double timedBareInsert(const std::vector<bench::StoredRows>& stored) {
    const QString file = copyOfTemplate(*gDir, ++gCopies);
    sqlite3* db = nullptr;
    sqlite3_open(gDir->filePath(file).toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& rows : stored) bench::bareInsert(db, rows);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sqlite3_close(db);
    removeCopy(*gDir, file);
    return secs;
}

bench::InTurns gFirstDownload;

void BM_FirstDownloadBesideBareLoop(benchmark::State& state) {
    const auto ps = products(kProducts);
    const auto ls = lines(kLines);
    const std::vector<bench::StoredRows> stored = storedRows();
    bench::timeInTurns(
        state, gFirstDownload, [&] { return timedFirstDownload(ps, ls); }, [&stored] { return timedBareInsert(stored); });
    state.SetItemsProcessed(state.iterations() * (kProducts + kLines));
}

// What a person types into the search field, keystroke by keystroke, and the slowest single answer.
const std::vector<std::string> kKeystrokes = {"l",     "la", "lat", "latt",  "latte",  "c", "cr", "crè", "p", "p1", "p19", "p199",
                                              "p1999", "c1", "c10", "c1000", "c10001", "1", "12", "123", "z", "zq", "zqx", "nothing"};
std::map<std::string, std::vector<double>> gKeystrokeMs;

void BM_ProductSearchPerKeystroke(benchmark::State& state) {
    QTemporaryDir dir;
    Terminal t(dir.path(), QStringLiteral("search.db"));
    if (!t.data->ingest().take<ProductObject>(products(kProducts))) std::exit(1);
    size_t k = 0, found = 0;
    for (auto _ : state) {
        const std::string& text = kKeystrokes[k++ % kKeystrokes.size()];
        const auto t0 = std::chrono::steady_clock::now();
        auto r = t.data->menu().filterProducts(text, 20);
        gKeystrokeMs[text].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        found += r.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["results"] = static_cast<double>(found) / state.iterations();
}

}  // namespace

BENCHMARK(BM_FirstDownloadBesideBareLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ProductSearchPerKeystroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Log::setEchoToStderr(false);
    QTemporaryDir dir;
    gDir = &dir;
    fillTemplate(dir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gFirstDownload.print("first download of 20000 products and 20000 lines into 100000 tickets, beside the bare insert loop");
    // The median of each keystroke's answers, and the slowest of those medians.
    std::string slowest;
    double worst = 0;
    for (const auto& [text, ms] : gKeystrokeMs) {
        const double m = bench::median(ms);
        std::printf("  search \"%s\": %.2f ms\n", text.c_str(), m);
        if (m > worst) {
            worst = m;
            slowest = text;
        }
    }
    if (worst > 0) std::printf("slowest keystroke (median, first 20 matches): \"%s\" %.2f ms\n", slowest.c_str(), worst);
    return 0;
}
