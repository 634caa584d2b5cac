// The kitchen display on a busy day: 500 tickets of 6 lines each changed within its window, beside 20,000
// older settled tickets. Measures the controller's reload, the one-second repaint's work for 40 cards (the
// settings and the done marks read once, then each card's texts with its table and combo look-ups), and
// counts the reloads that a burst of 100 lines relayed from other terminals causes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "kds/KdsController.h"
#include "kds/KdsHomeState.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "venue/TableModelObject.h"

#include "DataWorld.h"

using namespace vorn;

namespace {

// Only the recent tickets get lines, 500 x 6 = 3000; the settled ones are there for their bulk in
// the ticket table.
constexpr int kTickets = 500;
constexpr int kLines = 6;
constexpr int kSettled = 20000;

// The benchmark functions receive only a State, so they reach the controllers through these. They
// own nothing and point at locals of main, which sets them before the first run.
DatabaseController* gData = nullptr;
KdsController* gKds = nullptr;
KdsHomeState* gHome = nullptr;
const Clock* gClock = nullptr;

// Products are numbered 1 to 30 and tables 1 to 40, and the tickets and lines below pick their ids
// within those ranges, so each look-up has a record to find.
void fill(DatabaseController& data, int64_t now) {
    auto& db = data.store();
    std::vector<ProductObject> products;
    for (int p = 1; p <= 30; ++p) {
        ProductObject o;
        o.id = p;
        o.name = "Product " + std::to_string(p);
        o.categoryId = 1 + p % 5;
        products.push_back(o);
    }
    std::vector<TableModelObject> tables;
    for (int i = 1; i <= 40; ++i) {
        TableModelObject t;
        t.id = t.tableId = i;
        t.name = "T" + std::to_string(i);
        tables.push_back(t);
    }
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    for (int i = 0; i < kSettled + kTickets; ++i) {
        const bool recent = i >= kSettled;
        // Recent tickets are a minute apart, from 500 minutes ago (i = 20000) to one minute ago (i
        // = 20499). Settled ones are ten minutes apart, the newest 48 hours and 10 minutes old.
        // The LL factors keep the products in 64 bits: 20000 * 600000 would overflow an int.
        const int64_t at = recent ? now - (kTickets - (i - kSettled)) * 60000LL : now - (kSettled - i) * 600000LL - 48 * 3600000LL;
        TicketsObject t;
        // Unique because no two tickets share a time.
        t.ticketId = "7" + std::to_string(at) + std::to_string(i % 10);
        t.shortId = "#" + std::to_string(i % 1000);
        t.terminalId = 7;
        t.ticketType = "dining";
        t.ticketStatus = recent ? "UNPAID" : "PAID";
        t.tableId = 1 + i % 40;
        t.createAt = t.updateAt = at;
        if (recent && i % 3 == 0) t.writeKds = {"7"};
        tickets.push_back(t);
        if (!recent) continue;
        for (int k = 0; k < kLines; ++k) {
            OrderObject o;
            o.orderId = t.ticketId + "-" + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productId = 1 + (i + k) % 30;
            o.productCount = 1 + k % 2;
            o.updateAt = at;
            lines.push_back(o);
        }
    }
    if (!db.putAllLocal(products) || !db.putAllLocal(tables) || !db.putAllLocal(tickets) || !db.putAllLocal(lines)) std::exit(1);
    for (size_t i = 0; i < lines.size(); i += 7) (void)data.updates().markOrderAsCompleted(true, lines[i].orderId);
}

void BM_LoadData(benchmark::State& state) {
    for (auto _ : state) {
        gKds->loadData();
        benchmark::DoNotOptimize(gKds->pending().data());
    }
    state.counters["running"] = static_cast<double>(gKds->pending().size());
    state.counters["completed"] = static_cast<double>(gKds->completed().size());
}

void BM_Repaint40(benchmark::State& state) {
    // Loaded once, outside the timed loop, so that the figure holds the repaint and not the
    // reload; the reference to the pending list is used with no reload in between.
    gKds->loadData();
    const auto& running = gKds->pending();
    const size_t n = std::min<size_t>(40, running.size());
    for (auto _ : state) {
        // One frame is taken per repaint and shared by its cards, as the settings and done marks
        // need reading only once.
        const KdsHomeState::Frame frame = gHome->frame();
        size_t lines = 0;
        for (size_t i = 0; i < n; ++i) lines += gHome->card(running[i], frame).lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["cards"] = static_cast<double>(n);
}

// 100 lines stored one by one as the link brings them, while the home screen watches.
void burst() {
    // The screen is started and left 1.5 seconds to settle, so reloads caused by the start itself
    // are not counted in the burst.
    gHome->start();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const int before = gKds->loads();
    QElapsedTimer clock;
    clock.start();
    const auto& running = gKds->pending();
    for (int i = 0; i < 100; ++i) {
        OrderObject o;
        o.orderId = "relayed-" + std::to_string(i);
        // The index is worked out afresh from the current size, because the events handled in this
        // loop can reload the list. It needs at least one pending ticket.
        o.ticketId = running[static_cast<size_t>(i) % running.size()].ticket.ticketId;
        o.productId = 1;
        o.productCount = 1;
        o.updateAt = gClock->nowMs();
        (void)gData->updates().insertOrUpdateOrders({o});
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // The storing time is fixed here, before a further 1.5 seconds of event handling that lets
    // delayed reloads still be counted.
    const qint64 stored = clock.elapsed();
    while (clock.elapsed() < stored + 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("burst: 100 relayed lines stored in %lld ms gave %d reloads of the kitchen display\n", static_cast<long long>(stored),
                gKds->loads() - before);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The flavour is set before the world and the controllers are built.
    Config::setAppFlavor(Flavor::KDS);
    bench::DataWorld world("7", "kds.db", 3600 * 1000);
    DatabaseController& data = *world.data;
    SystemClock& clock = world.clock;
    Pref* pref = world.pref.get();
    KdsController kds(data, *pref, clock);
    KdsHomeState home(kds, data, *pref, clock);
    gData = &data;
    gKds = &kds;
    gHome = &home;
    gClock = &clock;
    fill(data, clock.nowMs());

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("loadData 500 tickets x 6 lines beside 20,000 settled", BM_LoadData)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("one-second repaint of 40 cards", BM_Repaint40)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    // Runs after the benchmarks because it adds 100 lines and starts the home screen, both of
    // which would disturb their figures.
    burst();
    benchmark::Shutdown();
    return 0;
}
