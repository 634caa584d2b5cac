// The selections that run on timers over a full sales database: the up-sync's unsent tickets (every few
// seconds) and the sweep for tickets with lines not sent to the kitchen (every 30 seconds), over 100,000
// tickets and 500,000 lines.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "core/Clock.h"
#include "sales/OrderObject.h"
#include "sales/SalesQueries.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

using namespace vorn;

namespace {

// At 26 seconds apart, 100,000 tickets reach back 2,600,000 seconds, a little over thirty days.
// main fills the database with them once and the three benchmarks only read it, so repeated
// iterations meet the same rows.
constexpr int kTickets = 100000;
constexpr int kLinesPerTicket = 5;
// Fixed, and used both for the row times and for the sweep's clock. With the real time, the rows'
// ages as the sweep sees them would differ from run to run.
constexpr int64_t kNow = 1762000000000;
constexpr int64_t kMinute = 60 * 1000;

// Borrowed from the store main opens, since a registered benchmark function takes only its State.
// Null until main sets it just before fill.
store::Store* gDb = nullptr;

void fill(store::Store& db) {
    // The fixed seed gives the same rows in every run. Each line draws a product, and lines
    // younger than six hours draw again for kotPrint: that is the last 830 tickets, so 4,150
    // lines, of which about a tenth stay unprinted.
    std::mt19937_64 rng(7);
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    tickets.reserve(kTickets);
    lines.reserve(static_cast<size_t>(kTickets) * kLinesPerTicket);
    for (int i = 0; i < kTickets; ++i) {
        // Thirty days of trade, newest last; the last few hundred tickets are still waiting for upload.
        const int64_t at = kNow - static_cast<int64_t>(kTickets - i) * 26 * 1000;
        TicketsObject t;
        // The time alone keeps the ids apart, as no two tickets share one. Ticket 0 is made at
        // 1759400000000 and gets "4217594000000000".
        t.ticketId = "42" + std::to_string(at) + std::to_string(i % 10);
        t.terminalId = 42;
        t.ticketType = "dining";
        t.ticketStatus = i % 50 == 0 ? "UNPAID" : "PAID";
        // Matches the lines below: five of one item at 4 make 20.
        t.subtotal = t.paid = 20;
        t.createAt = t.updateAt = at;
        t.payAt = at;
        // Tickets 99,700 to 99,999 get 0. Their lines copy the flag, which makes 1,500 lines with
        // 0.
        t.isSync = i >= kTickets - 300 ? 0 : 1;
        t.transId = std::to_string(at) + "1";
        // t is moved from here, so the line loop reads the ticket back out of the vector.
        tickets.push_back(std::move(t));
        for (int k = 0; k < kLinesPerTicket; ++k) {
            OrderObject o;
            o.orderId = tickets.back().ticketId + std::to_string(k);
            o.ticketId = tickets.back().ticketId;
            o.productId = static_cast<int64_t>(rng() % 400);
            o.productCount = 1;
            o.tempRate = 4;
            o.updateAt = at + k;
            o.transId = std::to_string(at + k) + "7";
            o.batch = std::to_string(at * 1000);
            // Lines of the last hours are sometimes not yet printed; older ones all are.
            o.kotPrint = (at > kNow - 360 * kMinute && rng() % 10 == 0) ? 0 : 1;
            o.isSync = tickets.back().isSync.value_or(1);
            lines.push_back(std::move(o));
        }
    }
    // Started after the rows are built, so the printed time covers the two writes alone.
    auto t0 = std::chrono::steady_clock::now();
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines)) {
        std::fprintf(stderr, "filling the database failed\n");
        std::exit(1);
    }
    auto s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("filled %d tickets and %zu lines in %.1f s\n", kTickets, lines.size(), s);
}

// Times the selection together with building the row objects. The row count is reported as a
// counter, which shows whether the filter met the expected share of the data.
void BM_UnsyncedTickets(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) {
        auto rows = gDb->query<TicketsObject>().where(TicketsObjectQueryFilter::isSyncEqualTo()).findAll();
        n = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["tickets"] = static_cast<double>(n);
}

void BM_UnsyncedLines(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) {
        auto rows = gDb->query<OrderObject>().where(OrderObjectQueryFilter::isSyncEqualTo()).findAll();
        n = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["lines"] = static_cast<double>(n);
}

const FakeClock gClock{kNow};

void BM_UnprintedTicketIds(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) {
        auto ids = sales::getUnprintedTicketIds(*gDb, gClock);
        n = ids.size();
        benchmark::DoNotOptimize(ids);
    }
    state.counters["tickets"] = static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared before the store, so it is destroyed after it and the directory is removed only
    // once the database is closed.
    QTemporaryDir dir;
    auto opened = store::Store::open(dir.path(), QStringLiteral("bench.db"), store::Store::Options{false, 2000});
    if (!opened || !sales::registerSalesCollections(**opened)) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    gDb = opened->get();
    fill(*gDb);

    benchmark::RegisterBenchmark("unsynced tickets", BM_UnsyncedTickets)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("unsynced lines", BM_UnsyncedLines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("unprinted-line tickets", BM_UnprintedTicketIds)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
