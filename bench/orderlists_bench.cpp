// The orders screens' first paint on a busy database: the unpaid tab with 1,000 open tickets (5 lines
// each, one with a modifier) and the paid tab's filtered search over 100,000 settled tickets. Each
// measures what the tab reads before it draws: its list and every tile's amount, read for the whole list
// at once. Then counts the reloads an unpaid tab makes when 100 changes are relayed within 5 seconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/PrefKeys.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "orderlists/PaidTabState.h"
#include "orderlists/UnpaidTabState.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

#include "DataWorld.h"

using namespace vorn;

namespace {

constexpr int kOpen = 1000;
constexpr int kSettled = 100000;

DatabaseController* gData = nullptr;
const Clock* gClock = nullptr;

void fill(DatabaseController& data, int64_t now) {
    auto& db = data.store();
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    std::vector<OrderModifierObject> mods;
    const char* types[] = {"dining", "takeout", "delivery", "bar"};
    const char* settled[] = {"PAID", "PAID", "PAID", "VOID", "REFUND", "LATER"};
    for (int i = 0; i < kSettled + kOpen; ++i) {
        const bool open = i >= kSettled;
        // The settled tickets over a year, the open ones this evening.
        const int64_t at = open ? now - (kOpen - (i - kSettled)) * 10000 : now - static_cast<int64_t>(kSettled - i) * 315000;
        TicketsObject t;
        t.ticketId = "7" + std::to_string(at) + std::to_string(i % 10);
        t.terminalId = 7;
        t.ticketType = types[i % 4];
        t.ticketStatus = open ? (i % 7 == 0 ? "HOLD" : "UNPAID") : settled[i % 6];
        t.tableId = 1 + i % 48;
        t.subtotal = 40;
        t.paid = open ? 0 : 40;
        t.createAt = t.updateAt = at;
        t.payAt = at + 60000;
        t.isSync = 1;
        tickets.push_back(t);
        if (!open) continue;
        for (int k = 0; k < 5; ++k) {
            OrderObject o;
            o.orderId = t.ticketId + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productId = 1 + k;
            o.productCount = 1 + k % 2;
            o.tempRate = 8;
            o.updateAt = at;
            o.isSync = 1;
            lines.push_back(o);
            if (k != 0) continue;
            OrderModifierObject m;
            m.ordermodifierId = o.orderId + "m";
            m.orderId = o.orderId;
            m.modifierId = 1;
            m.modifierCount = 1;
            m.price = 0.5;
            m.modifier = "Oat milk";
            mods.push_back(m);
        }
    }
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines) || !db.putAllLocal(mods)) std::exit(1);
}

void BM_UnpaidFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        UnpaidTabState s(OrdersScreen::Till, "ALL", *gData);
        s.load();
        benchmark::DoNotOptimize(s.amounts().size());
        state.counters["tickets"] = static_cast<double>(s.tickets().size());
    }
}

void BM_PaidSearch(benchmark::State& state) {
    for (auto _ : state) {
        PaidTabState s(*gData, *gClock);
        // The last thirty days, paid and refunded, of the invoices holding "5".
        s.start = gClock->now().date().addDays(-30);
        s.end = gClock->now().date();
        s.voided = false;
        s.invoiceText.assign(1, '5');  // GCC 12 warns wrongly on a one-letter literal here
        if (!s.search()) std::exit(1);
        benchmark::DoNotOptimize(s.lines().size());
        state.counters["tickets"] = static_cast<double>(s.tickets().size());
    }
}

// 100 changes relayed by other terminals, one every 50 ms, each announced on the database bus.
void burst() {
    UnpaidTabState tab(OrdersScreen::Till, "ALL", *gData);
    tab.start();
    const int before = tab.loads();
    const double took = bench::relayBurst(*gData, *gClock, tab.tickets(), [&]() { return tab.coalescer().pending(); });
    std::printf("burst: 100 relayed changes in %.1f s gave %d reloads of the unpaid tab\n", took, tab.loads() - before);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::DataWorld world("7", "orderlists.db", 3600 * 1000);
    gData = world.data.get();
    gClock = &world.clock;
    fill(*gData, world.clock.nowMs());

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("unpaid tab, 1,000 open tickets: list and tile amounts", BM_UnpaidFirstPaint)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("paid tab search over 100,000 settled tickets", BM_PaidSearch)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    burst();
    benchmark::Shutdown();
    return 0;
}
