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

#include <algorithm>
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

QTemporaryDir* gDir = nullptr;
std::vector<double> gOurs, gBare;

void BM_IngestFirstDownload(benchmark::State& state) {
    const auto ps = products(kProducts);
    const auto ls = lines(kLines);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Terminal>(gDir->path(), copyOfTemplate(*gDir, ++n));
        auto p = ps;
        auto l = ls;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!t->data->ingest().take<ProductObject>(std::move(p)) || !t->data->ingest().take<OrderObject>(std::move(l)))
            state.SkipWithError("ingest failed");
        gOurs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kProducts + kLines));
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

void BM_BareInsertLoop(benchmark::State& state) {
    const std::vector<bench::StoredRows> stored = storedRows();
    int n = 100;
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = gDir->filePath(copyOfTemplate(*gDir, ++n));
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& rows : stored) bench::bareInsert(db, rows);
        gBare.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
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

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

BENCHMARK(BM_IngestFirstDownload)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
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
    const double ours = median(gOurs), bare = median(gBare);
    if (ours > 0 && bare > 0)
        std::printf(
            "\nfirst download of %d products and %d lines into %d tickets (median): data service %.1f ms, "
            "bare insert loop %.1f ms, ratio (bare/ours) %.2f\n",
            kProducts, kLines, kTickets, ours * 1000, bare * 1000, bare / ours);
    // The median of each keystroke's answers, and the slowest of those medians.
    std::string slowest;
    double worst = 0;
    for (const auto& [text, ms] : gKeystrokeMs) {
        const double m = median(ms);
        std::printf("  search \"%s\": %.2f ms\n", text.c_str(), m);
        if (m > worst) {
            worst = m;
            slowest = text;
        }
    }
    if (worst > 0) std::printf("slowest keystroke (median, first 20 matches): \"%s\" %.2f ms\n", slowest.c_str(), worst);
    return 0;
}
