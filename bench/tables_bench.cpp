// The table screen's reload on a busy evening: 48 tables on the shown floor holding 200 open tickets, in a
// database with a year's 50,000 settled tickets beside them. Measures the controller's rebuild (one read of
// the open tickets, one of the floor, matched in memory), the per-drawing facts of every button (its
// booking query and the unprinted test of its first ticket), and counts the rebuilds that 100 tickets
// received from other terminals within 5 seconds cause. A second floor of 100 tables holds 300 open tickets
// and today's bookings: its rebuild with every button's facts, and a drag merge of two 50-line tickets
// (stored in one transaction, then relayed: its lines at once, both tickets on the next turn of the loop,
// the relay's own delay set to nothing, as the link's pace is not this work) are measured too. The first
// floor's rebuild is also timed in turns with a bare loop reading the same rows through the same indexes
// with prepared statements.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <variant>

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
#include "venue/TableBookingObject.h"
#include "venue/TableGroupObject.h"
#include "venue/TableModelObject.h"

#include "DataWorld.h"
#include "InTurns.h"
#include "StoredRows.h"

using namespace vorn;

namespace {

// Measures the table screen's controller on two floors of one database, and compares its reload
// with a plain SQLite read of the same floor. main wires a TableController to the data, publishes
// both through the global pointers, fills the two floors and runs the benchmarks, which call
// loadTableData and then look at what tables() holds. The controller shows one floor at a time, so
// a function that needs a certain floor loads it first. The comparison's times gather in
// gReloadBesideBare and are printed after the run, followed by the burst on floor 1.
constexpr int kTables = 48;
constexpr int kOpen = 200;
constexpr int kSettled = 50000;
constexpr int kBigFloor = 3;
constexpr int kBigTables = 100;
constexpr int kBigOpen = 300;

// Counts the frames it is handed, so a merge's relay can be waited for.
class CountingRelay : public RelayPort {
public:
    // Tickets and lines are counted apart because a merge sends them at different moments:
    // BM_DragMerge waits on the tickets and then checks the lines.
    void emitSocketDataForSlaves(const std::string& event, const Json&) override {
        if (event == "TICKET") ++tickets;
        if (event == "ORDER") ++lines;
    }
    // Drops the completion uncalled, so no measured path may wait for a short id.
    void addPendingShortId(int64_t, Completion<std::optional<std::string>>) override {}
    int tickets = 0;
    int lines = 0;
};

// These point at objects owned by main or by its DataWorld. They are set before anything is
// registered and stay valid until main returns.
CountingRelay* gRelay = nullptr;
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
    // Tables 1 to 48 go to floor 1 and 49 to 64 to floor 2. No ticket is put on the second group,
    // as tableId below stays within 1 to 48.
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
        // Settled tickets lie ten minutes apart and reach back about 347 days; open ones lie 20
        // seconds apart, from 66 minutes 40 seconds ago to 20 seconds ago. The two stretches
        // overlap in their last hour.
        const int64_t at = open ? now - (kOpen - (i - kSettled)) * 20000 : now - static_cast<int64_t>(kSettled - i) * 600000;
        TicketsObject t;
        // The last digit keeps ids apart where an open and a settled ticket share a time. Open i =
        // 50170 and settled i = 49999 both lie 600,000 ms back, but end in 0 and 9. Changing the
        // spacing or the counts can break this.
        t.ticketId = "7" + std::to_string(at) + std::to_string(i % 10);
        t.terminalId = 7;
        t.ticketType = "dining";
        // Of the 200 open tickets 29 are on HOLD, the first at i = 50001, and 171 are UNPAID. Both
        // statuses count as open, and the bare query below asks for the same two.
        t.ticketStatus = open ? (i % 7 == 0 ? "HOLD" : "UNPAID") : "PAID";
        // The open tickets spread as four or five to a table: 48 tables take four each, and the
        // remaining 8 go to eight of them.
        t.tableId = 1 + i % kTables;
        t.guest = 2;
        t.subtotal = 24.5;
        t.createAt = t.updateAt = at;
        t.isSync = 1;
        t.createBy = 1;
        tickets.push_back(t);
        // Settled tickets get no lines, so the database holds 600 lines for this floor and the
        // settled rows weigh on the ticket table alone.
        if (!open) continue;
        for (int k = 0; k < 3; ++k) {
            OrderObject o;
            o.orderId = t.ticketId + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productId = 1 + k;
            o.productCount = 1;
            o.tempRate = 8;
            // The condition covers the whole test before the question mark: the third line of
            // every fifth ticket is left unprinted, which makes 40 of the 200 open tickets.
            o.kotPrint = k == 2 && i % 5 == 0 ? 0 : 1;
            o.updateAt = at;
            o.isSync = 1;
            lines.push_back(o);
        }
    }
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines)) std::exit(1);
}

// The big floor: 100 tables, 300 open tickets of three lines, a booking today on every other table.
void fillBigFloor(DatabaseController& data, const Clock& clock) {
    const int64_t now = clock.nowMs();
    TableGroupObject group;
    group.id = kBigFloor;
    group.floorname = "Hall";
    std::vector<TableModelObject> tables;
    for (int i = 0; i < kBigTables; ++i) {
        TableModelObject t;
        // Ids start at 1000 to stay clear of the 64 tables that fill stored, so tickets and
        // bookings of the two floors cannot land on each other's tables.
        t.id = t.tableId = 1000 + i;
        t.name = "H" + std::to_string(i + 1);
        t.tablesgroupId = kBigFloor;
        t.status = "active";
        t.alerttime = 30;
        tables.push_back(t);
    }
    if (!data.ingest().take<TableGroupObject>({group}) || !data.ingest().take<TableModelObject>(tables)) std::exit(1);
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    for (int i = 0; i < kBigOpen; ++i) {
        TicketsObject t;
        // The leading 9 keeps these ids apart from those of fill, which begin with 7, and the
        // one-second steps keep them apart from one another.
        t.ticketId = "9" + std::to_string(now - i * 1000);
        t.terminalId = 7;
        t.ticketType = "dining";
        t.ticketStatus = "UNPAID";
        // With 300 tickets over 100 tables, each table gets exactly three.
        t.tableId = 1000 + i % kBigTables;
        t.guest = 2;
        t.subtotal = 24;
        t.createAt = t.updateAt = now - i * 1000;
        t.isSync = 1;
        tickets.push_back(t);
        for (int k = 0; k < 3; ++k) {
            OrderObject o;
            o.orderId = t.ticketId + "-" + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productId = 1 + k;
            o.productCount = 1;
            o.tempRate = 8;
            o.kotPrint = 1;
            o.updateAt = t.updateAt;
            o.isSync = 1;
            lines.push_back(o);
        }
    }
    std::vector<TableBookingObject> bookings;
    const std::string today = clock.now().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    for (int i = 0; i < kBigTables; i += 2) {
        TableBookingObject b;
        b.id = 5000 + i;
        b.reservationId = "R" + std::to_string(i);
        b.reservationStatus = "ACCEPT";
        b.reservationDate = today;
        b.tableId = 1000 + i;
        // Of the 50 bookings, the 25 with i divisible by 4 start in ten minutes and the other 25
        // in two hours, so the floor holds both near and later ones.
        b.reservationFrom = now + (i % 4 == 0 ? 10 : 120) * 60000;
        b.reservationUpto = *b.reservationFrom + 90 * 60000;
        bookings.push_back(b);
    }
    auto& db = data.store();
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines) || !db.putAllLocal(bookings)) std::exit(1);
}

void BM_RebuildBigFloor(benchmark::State& state) {
    for (auto _ : state) {
        gTables->loadTableData(kBigFloor);
        int due = 0;
        // Facts are gathered afresh for every table, as a drawing would do, and inside the timed
        // loop. The sum gives the results a use, so that the work cannot be optimised away.
        for (const auto& m : gTables->tables())
            due += TableButtonState::derive(m, TableButtonFacts::gather(*gData, *gPref, *gClock, m)).bookingDue;
        benchmark::DoNotOptimize(due);
    }
    // Counted after timing from what the last rebuild left, so the report shows whether the floor
    // really held the tables and tickets it was meant to.
    size_t open = 0;
    for (const auto& m : gTables->tables()) open += m.tickets.size();
    state.counters["tables"] = static_cast<double>(gTables->tables().size());
    state.counters["open"] = static_cast<double>(open);
}

// Two tickets of 50 lines each, made afresh for every round.
void BM_DragMerge(benchmark::State& state) {
    int round = 0;
    auto& db = gData->store();
    for (auto _ : state) {
        // Building and storing the two tickets is kept out of the time, which runs from the merge
        // to the arrival of its second ticket frame.
        state.PauseTiming();
        std::vector<std::string> ids;
        std::vector<TicketsObject> tickets;
        std::vector<OrderObject> lines;
        for (int k = 0; k < 2; ++k) {
            TicketsObject t;
            // The round number keeps ids distinct within one call: M0-0 and M0-1, then M1-0 and
            // M1-1.
            t.ticketId = "M" + std::to_string(round) + "-" + std::to_string(k);
            t.ticketStatus = "UNPAID";
            t.ticketType = "dining";
            t.tableId = 1000 + k;
            t.subtotal = 400;
            t.createAt = t.updateAt = gClock->nowMs();
            ids.push_back(t.ticketId);
            tickets.push_back(t);
            for (int n = 0; n < 50; ++n) {
                OrderObject o;
                o.orderId = t.ticketId + "-" + std::to_string(n);
                o.ticketId = t.ticketId;
                o.productId = 1 + n % 3;
                o.productCount = 1;
                o.tempRate = 8;
                o.updateAt = t.updateAt;
                lines.push_back(o);
            }
        }
        if (!db.putAllLocal(tickets) || !db.putAllLocal(lines)) std::exit(1);
        ++round;
        // Taken after the setup and before the merge, so the counts below are measured from here
        // and frames of earlier rounds do not satisfy the wait.
        const int relayedTickets = gRelay->tickets, relayedLines = gRelay->lines;
        state.ResumeTiming();
        if (!gData->updates().mergeTickets(ids)) std::exit(1);
        while (gRelay->tickets < relayedTickets + 2) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // The lines go out before the tickets, so once both tickets have arrived the 50 moved
        // lines must have been counted already. Fewer means the merge did not relay whole, and the
        // run stops rather than report a time for it.
        if (gRelay->lines < relayedLines + 50) std::exit(1);
    }
}

// Loads floor 1 in each pass, whatever floor an earlier benchmark left in the controller.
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

// --- the bare loop ---

sqlite3_stmt* prepare(const char* sql) { return bench::prepareBare(gData->store().handle(), sql); }

// Finds a column by its name because the queries select every column and their order is the
// schema's. A missing name ends the run instead of letting a wrong column be read.
int columnNamed(sqlite3_stmt* st, const char* name) {
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        if (std::string(sqlite3_column_name(st, c)) == name) return c;
    std::fprintf(stderr, "no column %s\n", name);
    std::exit(1);
}

// A row's every column, read by its type.
using Cell = std::variant<std::monostate, int64_t, double, std::string>;
std::vector<Cell> rowOf(sqlite3_stmt* st) {
    const int n = sqlite3_column_count(st);
    std::vector<Cell> row(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                row[static_cast<size_t>(c)] = static_cast<int64_t>(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                row[static_cast<size_t>(c)] = sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
                // The text is copied because SQLite's pointer lasts only until the statement is
                // stepped or reset. The length comes from the byte count, so a zero byte inside
                // the text does not cut it short.
                row[static_cast<size_t>(c)] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                          static_cast<size_t>(sqlite3_column_bytes(st, c)));
                break;
            default:
                break;
        }
    }
    return row;
}

struct BareTable {
    std::vector<Cell> table;
    std::vector<std::vector<Cell>> tickets;
};

// The floor's tables, then the open tickets through the status index, those of the floor's tables read
// whole and put with their tables.
double timedBareReload() {
    // The statements and column positions are static and set up ahead of the clock, so preparing
    // them is in no measured time. The first call must come after main has set gData.
    static sqlite3_stmt* tables = prepare("SELECT * FROM \"TableModelObject\" WHERE \"isDelete\" = 0 AND \"tablesgroupId\" = ?");
    static sqlite3_stmt* tickets = prepare("SELECT * FROM \"TicketsObject\" WHERE \"ticketStatus\" IN ('UNPAID', 'HOLD')");
    static const int tableId = columnNamed(tables, "id");
    static const int ticketTable = columnNamed(tickets, "tableId");
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<BareTable> floor;
    // Maps a table's id to its index in floor. An index stays right while the vector grows, where
    // a pointer to an element would not.
    std::unordered_map<int64_t, size_t> at;
    sqlite3_bind_int64(tables, 1, 1);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        // Runs before the push, so floor.size() is the place the row is about to take.
        at.emplace(sqlite3_column_int64(tables, tableId), floor.size());
        floor.push_back(BareTable{rowOf(tables), {}});
    }
    // Resetting ends the read and lets the next call start again from the first row.
    sqlite3_reset(tables);
    while (sqlite3_step(tickets) == SQLITE_ROW) {
        // SQLite reads NULL as 0 when asked for an integer, so a ticket without a table is passed
        // over before the lookup.
        if (sqlite3_column_type(tickets, ticketTable) == SQLITE_NULL) continue;
        auto it = at.find(sqlite3_column_int64(tickets, ticketTable));
        // The status query spans all floors. With the two fills alone it yields 500 open tickets,
        // of which the 300 of the big floor are skipped here before their columns are copied.
        if (it == at.end()) continue;
        floor[it->second].tickets.push_back(rowOf(tickets));
    }
    sqlite3_reset(tickets);
    benchmark::DoNotOptimize(floor.data());
    // The time is taken before the local containers are destroyed, so freeing the rows is not part
    // of it.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The controller's half of the comparison. It must load the same floor that timedBareReload binds,
// or the ratio would compare different work.
double timedReload() {
    const auto t0 = std::chrono::steady_clock::now();
    gTables->loadTableData(1);
    benchmark::DoNotOptimize(gTables->tables().data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Lives outside the benchmark function because main prints the gathered times after the run has
// ended.
bench::InTurns gReloadBesideBare;

void BM_ReloadBesideBareRead(benchmark::State& state) { bench::timeInTurns(state, gReloadBesideBare, timedReload, timedBareReload); }

void BM_ButtonFacts(benchmark::State& state) {
    // Loaded once outside the loop, so the time covers gathering and deriving the facts and not
    // the rebuild.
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
    // Copies the tickets out first, because the rebuilds that the burst sets off renew the
    // controller's own list.
    std::vector<TicketsObject> open;
    for (const auto& m : gTables->tables())
        for (const auto& t : m.tickets) open.push_back(t);
    // The controller counts rebuilds from its start, so the burst's share is the difference from
    // this value.
    const int before = gTables->rebuilds();
    const double took = bench::relayBurst(*gData, *gClock, open, []() { return gTables->rebuildPending(); });
    std::printf("burst: 100 received tickets in %.1f s gave %d rebuilds of the floor\n", took, gTables->rebuilds() - before);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared ahead of the world, which is given its address, and so destroyed after it.
    CountingRelay relay;
    gRelay = &relay;
    bench::DataWorld world("7", "tables.db", 0, &relay);
    DatabaseController& data = *world.data;
    TableController tables(data);
    // Connects the controller to the data before any filling or timing, so that the table views
    // are in place for the burst's received tickets.
    data.setTableViews(&tables);
    gData = &data;
    gTables = &tables;
    gPref = world.pref.get();
    gClock = &world.clock;
    fill(data, world.clock.nowMs());
    fillBigFloor(data, world.clock);

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("reloadTables 48 tables, 200 open tickets", BM_ReloadTables)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    // Manual time is used because one pass runs both readers, and the wall time of the loop would
    // mix them. The number of passes is fixed at 201, so the library does not choose it from the
    // run time.
    benchmark::RegisterBenchmark("reloadTables 48 tables in turns with a bare read", BM_ReloadBesideBareRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(201);
    benchmark::RegisterBenchmark("button facts of 48 tables", BM_ButtonFacts)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("rebuild of 100 tables, 300 open tickets, today's bookings", BM_RebuildBigFloor)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    // Registered last: its tickets go on tables 1000 and 1001, and by default benchmarks run in
    // the order of registration, so the reloads and the big floor's rebuild are timed before those
    // rows exist.
    benchmark::RegisterBenchmark("drag merge of two 50-line tickets", BM_DragMerge)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    gReloadBesideBare.printOursOverBare("reloadTables, 48 tables and 200 open tickets beside 50,000 settled, beside the bare read");
    // Earlier benchmarks leave the big floor in the controller, and burst takes its tickets from
    // whatever floor is loaded, so floor 1 is brought back first.
    gTables->loadTableData(1);
    burst();
    benchmark::Shutdown();
    return 0;
}
