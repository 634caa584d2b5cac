// The table screen's reload on a busy evening: 48 tables on the shown floor holding 200 open tickets, in a
// database with a year's 50,000 settled tickets beside them. Measures the controller's rebuild (one read of
// the open tickets, one of the floor, matched in memory), the per-drawing facts of every button (its
// booking query and the unprinted test of its first ticket), and counts the rebuilds that 100 tickets
// received from other terminals within 5 seconds cause.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"
#include "tables/TableButtonState.h"
#include "tables/TableController.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

#include "DataWorld.h"

using namespace vorn;

namespace {

constexpr int kTables = 48;
constexpr int kOpen = 200;
constexpr int kSettled = 50000;

DatabaseController* gData = nullptr;
TableController* gTables = nullptr;
Pref* gPref = nullptr;
const Clock* gClock = nullptr;

void fill(DatabaseController& data, int64_t now) {
    std::vector<TableGroupObject> groups;
    for (int g = 1; g <= 2; ++g) {
        TableGroupObject group;
        group.id = g;
        group.floorname = g == 1 ? "Restaurant" : "Terrace";
        groups.push_back(group);
    }
    std::vector<TableModelObject> tables;
    for (int i = 1; i <= kTables + 16; ++i) {
        TableModelObject t;
        t.id = t.tableId = i;
        t.name = "T" + std::to_string(i);
        t.tablesgroupId = i <= kTables ? 1 : 2;
        t.status = "active";
        t.alerttime = 30;
        tables.push_back(t);
    }
    if (!data.ingest().take<TableGroupObject>(groups) || !data.ingest().take<TableModelObject>(tables)) std::exit(1);
    auto& db = data.store();
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    for (int i = 0; i < kSettled + kOpen; ++i) {
        const bool open = i >= kSettled;
        const int64_t at = open ? now - (kOpen - (i - kSettled)) * 20000 : now - static_cast<int64_t>(kSettled - i) * 600000;
        TicketsObject t;
        t.ticketId = "7" + std::to_string(at) + std::to_string(i % 10);
        t.terminalId = 7;
        t.ticketType = "dining";
        t.ticketStatus = open ? (i % 7 == 0 ? "HOLD" : "UNPAID") : "PAID";
        t.tableId = 1 + i % kTables;
        t.guest = 2;
        t.subtotal = 24.5;
        t.createAt = t.updateAt = at;
        t.isSync = 1;
        t.createBy = 1;
        tickets.push_back(t);
        if (!open) continue;
        for (int k = 0; k < 3; ++k) {
            OrderObject o;
            o.orderId = t.ticketId + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productId = 1 + k;
            o.productCount = 1;
            o.tempRate = 8;
            o.kotPrint = k == 2 && i % 5 == 0 ? 0 : 1;
            o.updateAt = at;
            o.isSync = 1;
            lines.push_back(o);
        }
    }
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines)) std::exit(1);
}

void BM_ReloadTables(benchmark::State& state) {
    for (auto _ : state) {
        gTables->loadTableData(1);
        benchmark::DoNotOptimize(gTables->tables().data());
    }
    size_t open = 0;
    for (const auto& m : gTables->tables()) open += m.tickets.size();
    state.counters["tables"] = static_cast<double>(gTables->tables().size());
    state.counters["open"] = static_cast<double>(open);
}

void BM_ButtonFacts(benchmark::State& state) {
    gTables->loadTableData(1);
    for (auto _ : state) {
        int unprinted = 0;
        for (const auto& m : gTables->tables()) {
            auto s = TableButtonState::derive(m, TableButtonFacts::gather(*gData, *gPref, *gClock, m));
            unprinted += s.unprinted;
        }
        benchmark::DoNotOptimize(unprinted);
    }
}

// 100 tickets received from other terminals, one every 50 ms, each announced on the database bus too.
void burst() {
    std::vector<TicketsObject> open;
    for (const auto& m : gTables->tables())
        for (const auto& t : m.tickets) open.push_back(t);
    const int before = gTables->rebuilds();
    const double took = bench::relayBurst(*gData, *gClock, open, []() { return gTables->rebuildPending(); });
    std::printf("burst: 100 received tickets in %.1f s gave %d rebuilds of the floor\n", took, gTables->rebuilds() - before);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::DataWorld world("7", "tables.db", 3600 * 1000);
    DatabaseController& data = *world.data;
    TableController tables(data);
    data.setTableViews(&tables);
    gData = &data;
    gTables = &tables;
    gPref = world.pref.get();
    gClock = &world.clock;
    fill(data, world.clock.nowMs());

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("reloadTables 48 tables, 200 open tickets", BM_ReloadTables)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("button facts of 48 tables", BM_ButtonFacts)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    burst();
    benchmark::Shutdown();
    return 0;
}
