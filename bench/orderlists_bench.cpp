// The orders screens' first paint on a busy database: the unpaid tab with 1,000 open tickets (5 lines
// each, one with a modifier) and the paid tab's filtered search over 100,000 settled tickets. Each
// measures what the tab reads before it draws: its list and every tile's amount, read for the whole list
// at once. The unpaid tab is also timed in turns with a bare prepared-statement loop reading the same
// tickets, their lines and their modifiers through the same indexes, once with the log at its release
// level (info) and once with every debug line made and written to a file, and then at 2,000 and 4,000 open
// tickets (log at info), the open tickets added between the sizes. First it counts the reloads an unpaid tab
// makes when 100 changes are relayed within 5 seconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/PrefKeys.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "orderlists/PaidTabState.h"
#include "orderlists/UnpaidTabState.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "store/Store.h"

#include "DataWorld.h"
#include "InTurns.h"
#include "StoredRows.h"

using namespace vorn;

namespace {

constexpr int kOpen = 1000;
constexpr int kMostOpen = 4000;
constexpr int kSettled = 100000;

DatabaseController* gData = nullptr;
const Clock* gClock = nullptr;

// The settled tickets of the year, then open tickets [fromOpen, toOpen) of the evening (5 lines each, the
// first with a modifier), every tenth second back from now.
void fill(DatabaseController& data, int64_t now, int fromOpen, int toOpen, bool settledToo) {
    auto& db = data.store();
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    std::vector<OrderModifierObject> mods;
    const char* types[] = {"dining", "takeout", "delivery", "bar"};
    const char* settled[] = {"PAID", "PAID", "PAID", "VOID", "REFUND", "LATER"};
    for (int i = settledToo ? 0 : kSettled + fromOpen; i < kSettled + toOpen; ++i) {
        const bool open = i >= kSettled;
        // The settled tickets over a year, the open ones this evening.
        const int64_t at = open ? now - (kMostOpen - (i - kSettled)) * 10000 : now - static_cast<int64_t>(kSettled - i) * 315000;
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

// Every column of every row a statement answers, read by its type, as a screen's records would take them.
size_t readRows(sqlite3_stmt* st, const std::function<void(sqlite3_stmt*)>& perRow = {}) {
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    bytes += static_cast<size_t>(sqlite3_column_int64(st, c) & 1);
                    break;
                case SQLITE_FLOAT:
                    bytes += sqlite3_column_double(st, c) > 0 ? 1 : 0;
                    break;
                case SQLITE_TEXT:
                    bytes += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                         static_cast<size_t>(sqlite3_column_bytes(st, c)))
                                 .size();
                    break;
                default:
                    break;
            }
        }
        if (perRow) perRow(st);
    }
    sqlite3_reset(st);
    return bytes;
}

sqlite3_stmt* prepare(const char* sql) { return bench::prepareBare(gData->store().handle(), sql); }

// The open tickets as the tab lists them, then each ticket's lines by ticket id and each line's modifiers
// by line id, every column read.
double timedBareRead() {
    static sqlite3_stmt* tickets =
        prepare("SELECT * FROM \"TicketsObject\" WHERE \"ticketStatus\" IN ('UNPAID', 'HOLD') ORDER BY \"createAt\" DESC, \"id\" ASC");
    static sqlite3_stmt* lines = prepare("SELECT * FROM \"OrderObject\" WHERE \"ticketId\" = ?");
    static sqlite3_stmt* mods = prepare("SELECT * FROM \"OrderModifierObject\" WHERE \"orderId\" = ?");
    static const int ticketIdColumn = [] {
        for (int c = 0; c < sqlite3_column_count(tickets); ++c)
            if (std::string(sqlite3_column_name(tickets, c)) == "ticketId") return c;
        return -1;
    }();
    static const int orderIdColumn = [] {
        for (int c = 0; c < sqlite3_column_count(lines); ++c)
            if (std::string(sqlite3_column_name(lines, c)) == "orderId") return c;
        return -1;
    }();
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::string> ids;
    size_t read = readRows(
        tickets, [&](sqlite3_stmt* st) { ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, ticketIdColumn))); });
    for (const std::string& id : ids) {
        sqlite3_bind_text(lines, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_STATIC);
        std::vector<std::string> orderIds;
        read += readRows(
            lines, [&](sqlite3_stmt* st) { orderIds.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, orderIdColumn))); });
        for (const std::string& o : orderIds) {
            sqlite3_bind_text(mods, 1, o.c_str(), static_cast<int>(o.size()), SQLITE_STATIC);
            read += readRows(mods);
        }
    }
    benchmark::DoNotOptimize(read);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double timedUnpaidLoad() {
    const auto t0 = std::chrono::steady_clock::now();
    UnpaidTabState s(OrdersScreen::Till, "ALL", *gData);
    s.load();
    benchmark::DoNotOptimize(s.amounts().size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bench::InTurns gUnpaidQuiet, gUnpaidLogged;
std::map<int, bench::InTurns> gUnpaidBySize;
int gOpen = kOpen;

// The log at a release build's level: the tiles' debug lines are not made.
void BM_UnpaidBesideBareRead(benchmark::State& state) {
    Log::setLevel(Log::Level::Info);
    bench::timeInTurns(state, gUnpaidQuiet, timedUnpaidLoad, timedBareRead);
}

// The same at a larger size: the open tickets up to it are added first, untimed.
void BM_UnpaidAtSize(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    if (size > gOpen) {
        fill(*gData, gClock->nowMs(), gOpen, size, false);
        gOpen = size;
    }
    Log::setLevel(Log::Level::Info);
    bench::timeInTurns(state, gUnpaidBySize[size], timedUnpaidLoad, timedBareRead);
    state.counters["open"] = size;
}

// Every debug line made, masked, stamped and written to a file (not echoed: the benchmark's own output
// stays readable).
void BM_UnpaidLoggedBesideBareRead(benchmark::State& state) {
    Log::setLevel(Log::Level::Debug);
    Log::setEchoToStderr(false);
    Log::setFile(QStringLiteral("/dev/null"));
    bench::timeInTurns(state, gUnpaidLogged, timedUnpaidLoad, timedBareRead);
    Log::setFile(QString());
    Log::setEchoToStderr(true);
    Log::setLevel(Log::Level::Info);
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
    Log::setLevel(Log::Level::Info);  // as a release build runs, whatever this one was built as
    bench::DataWorld world("7", "orderlists.db", 3600 * 1000);
    gData = world.data.get();
    gClock = &world.clock;
    fill(*gData, world.clock.nowMs(), 0, kOpen, true);
    burst();

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("unpaid tab, 1,000 open tickets: list and tile amounts", BM_UnpaidFirstPaint)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("paid tab search over 100,000 settled tickets", BM_PaidSearch)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("unpaid tab in turns with a bare read, log at info", BM_UnpaidBesideBareRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark("unpaid tab in turns with a bare read, every debug line written", BM_UnpaidLoggedBesideBareRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    // After every benchmark at 1,000 open tickets: the sizes grow the database.
    benchmark::RegisterBenchmark("unpaid tab in turns with a bare read at a size, log at info", BM_UnpaidAtSize)
        ->Arg(2000)
        ->Arg(4000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RunSpecifiedBenchmarks();
    gUnpaidQuiet.print("unpaid tab, 1,000 open tickets, log at info, beside the bare read");
    gUnpaidQuiet.printOursOverBare("unpaid tab, 1,000 open tickets, log at info, beside the bare read");
    gUnpaidLogged.print("unpaid tab, 1,000 open tickets, every debug line written, beside the bare read");
    for (const auto& [size, turns] : gUnpaidBySize) {
        const std::string what = "unpaid tab, " + std::to_string(size) + " open tickets, log at info, beside the bare read";
        turns.printOursOverBare(what.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
