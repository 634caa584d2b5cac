// The up-sync on a year of sales (50,000 tickets, 300,000 lines, 100,000 modifiers, 60,000 payment records,
// 10,000 attendance rows, 3,000 drawer openings), 1 % of each waiting for upload: what every five-second run
// selects, and the completion of 1,000 accepted rows in one transaction (`synchronous=FULL`, as the till
// runs). The selections go through the partial indexes on the sync flag; the plan SQLite picks is printed.
// The waiting rows are the newest (a till that was offline for a while); `--scattered` spreads them over the
// year instead (rows the back office kept refusing), the worst case for the page reads.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "store/Store.h"
#include "InTurns.h"
#include "SilentRelay.h"

using namespace vorn;

namespace {

// With 1 % waiting, these counts leave 500 tickets, 3,000 lines, 1,000 modifiers, 600 payments,
// 100 attendance rows and 30 drawer openings for the selections to find.
constexpr int kTickets = 50000;
constexpr int kLinesPerTicket = 6;
constexpr int kModifiersPerTicket = 2;
constexpr int kPayments = 60000;
constexpr int kAttendance = 10000;
constexpr int kDrawers = 3000;
// Must not exceed the 3,000 waiting lines, or BM_CompleteLines skips itself. Only 600 payments
// wait, so BM_CompletePayments clears the flags of its 1,000 rows first.
constexpr int kCompleted = 1000;
// The LL makes the whole product 64-bit: 31,536,000,000 does not fit a 32-bit int.
constexpr int64_t kYearMs = 365LL * 24 * 3600 * 1000;

// Points at the controller that lives in main. It is set after the database has opened and before
// fill, the plans and the benchmarks, which all reach the data through it.
DatabaseController* gData = nullptr;

// Has to be set before fill, because flagOf decides from it which rows wait. BM_CompletePayments
// reads it again to choose its rows in the same pattern.
bool gScattered = false;
// 1 % of a kind waits for upload: the newest rows, or every hundredth row of the year.
int64_t flagOf(int i, int n) {
    // 0 means waiting, 1 uploaded. For 50,000 tickets this picks i = 0, 100, 200 and so on, the
    // other rule i = 49,500 and up: 500 rows either way, so both modes select equally many.
    if (gScattered) return i % 100 == 0 ? 0 : 1;
    return i >= n - n / 100 ? 0 : 1;
}

// Builds every row in memory, oldest first, so that the highest indices flagOf marks are also the
// newest rows, and then stores each kind with one putAllLocal call.
void fill(store::Store& db, int64_t now) {
    const int64_t start = now - kYearMs;
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    std::vector<OrderModifierObject> mods;
    std::vector<PaymentRecordObject> payments;
    std::vector<AttendanceObject> attendance;
    std::vector<DrawerObject> drawers;
    for (int i = 0; i < kTickets; ++i) {
        // The integer division spaces tickets 630,720 ms apart, about ten and a half minutes, so
        // the time alone makes each ticketId distinct and the last ticket still falls before now.
        const int64_t at = start + static_cast<int64_t>(i) * (kYearMs / kTickets);
        TicketsObject t;
        t.ticketId = "42" + std::to_string(at);
        t.terminalId = 42;
        t.ticketType = "dining";
        t.ticketStatus = "PAID";
        t.subtotal = t.paid = 26;
        t.createAt = t.updateAt = at;
        t.payAt = at;
        t.isSync = flagOf(i, kTickets);
        t.transId = std::to_string(at) + "1";
        for (int k = 0; k < kLinesPerTicket; ++k) {
            // Numbers the line across the whole year: ticket 2, k = 3 gives 15. The newest 3,000
            // lines are therefore the six lines of each of the 500 newest tickets, the ones that
            // wait themselves.
            const int n = i * kLinesPerTicket + k;
            OrderObject o;
            o.orderId = t.ticketId + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productId = 1 + n % 400;
            o.productCount = 1;
            o.tempRate = 4;
            o.updateAt = at + k;
            // Distinct for each line, since k stays below 6 while tickets lie 630,720 ms apart.
            // BM_CompleteLines names the accepted lines by this id.
            o.transId = std::to_string(at + k) + "7";
            o.kotPrint = 1;
            o.isSync = flagOf(n, kTickets * kLinesPerTicket);
            // Only the first two lines of a ticket get a modifier, one each, so the line's id plus
            // "m" is enough to keep modifier ids distinct.
            if (k < kModifiersPerTicket) {
                OrderModifierObject m;
                m.ordermodifierId = o.orderId + "m";
                m.orderId = o.orderId;
                m.modifier = "Oat milk";
                m.price = 0.5;
                m.isSync = flagOf(i * kModifiersPerTicket + k, kTickets * kModifiersPerTicket);
                mods.push_back(std::move(m));
            }
            lines.push_back(std::move(o));
        }
        // Moved last, because the lines above copy ticketId out of it.
        tickets.push_back(std::move(t));
    }
    for (int i = 0; i < kPayments; ++i) {
        PaymentRecordObject r;
        r.recordId = "42" + std::to_string(start + i) + "7";
        r.name = i % 3 ? "Cash" : "EFTPOS";
        r.amount = 26;
        // There are more payments than tickets, so the index wraps: payments 50,000 to 59,999 give
        // tickets 0 to 9,999 a second record.
        r.ticketId = tickets[static_cast<size_t>(i % kTickets)].ticketId;
        r.date = start + static_cast<int64_t>(i) * (kYearMs / kPayments);
        r.credit = 1;
        r.isSync = flagOf(i, kPayments);
        payments.push_back(std::move(r));
    }
    for (int i = 0; i < kAttendance; ++i) {
        AttendanceObject a;
        a.attendanceId = std::to_string(start + i) + "5";
        a.currentDate = "2025-01-01";
        a.staffId = i % 30;
        // Check-ins lie 3,153,600 ms apart and a staff id returns after 30 rows, about 26 hours
        // later, so the eight-hour shifts of one person do not overlap.
        a.checkInTime = start + static_cast<int64_t>(i) * (kYearMs / kAttendance);
        a.checkOutTime = a.checkInTime + 8 * 3600 * 1000;
        // The break runs from 1 to 1,800,001 ms, which is the 1,800 seconds given in breakDiff and
        // total_break.
        a.breaks = R"([{"breakStart": 1, "type": "unpaid", "breakEnd": 1800001, "breakDiff": 1800}])";
        a.total_break = 1800;
        a.isSync = flagOf(i, kAttendance);
        attendance.push_back(std::move(a));
    }
    for (int i = 0; i < kDrawers; ++i) {
        DrawerObject d;
        d.drawerId = "42" + std::to_string(start + i);
        d.time = start + static_cast<int64_t>(i) * (kYearMs / kDrawers);
        d.isSync = flagOf(i, kDrawers);
        drawers.push_back(std::move(d));
    }
    // Started after the rows are built, so the printed time covers the writes alone.
    auto t0 = std::chrono::steady_clock::now();
    // The first kind that fails ends the program, since timings over a partly filled database
    // would mean nothing.
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines) || !db.putAllLocal(mods) || !db.putAllLocal(payments) ||
        !db.putAllLocal(attendance) || !db.putAllLocal(drawers)) {
        std::fprintf(stderr, "filling the database failed\n");
        std::exit(1);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("filled %zu tickets, %zu lines, %zu modifiers, %zu payments, %zu attendance rows, %zu drawer openings in %.1f s\n",
                tickets.size(), lines.size(), mods.size(), payments.size(), attendance.size(), drawers.size(), s);
}

// The plan of a selection as the store words it.
void printPlan(const std::string& table) {
    const std::string sql = "EXPLAIN QUERY PLAN SELECT * FROM \"" + table + "\" WHERE \"isSync\" = ? ORDER BY \"id\" ASC";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(gData->store().handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return;
    // Bound before the first step, because SQLite may plan a statement again for its bound value,
    // and whether a partial index applies depends on that value.
    sqlite3_bind_int64(st, 1, 0);
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("plan %-20s %s\n", table.c_str(), reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

// One body for all six selections: main passes the member function to call when it registers each
// benchmark. The rows are freed at the end of each pass, inside the measured time.
template <class R>
void BM_Select(benchmark::State& state, Result<std::vector<R>> (UpSyncSelection::*select)()) {
    size_t n = 0;
    for (auto _ : state) {
        auto rows = (gData->upSync().*select)();
        if (!rows) {
            state.SkipWithError("selection failed");
            return;
        }
        n = rows->size();
        benchmark::DoNotOptimize(rows);
    }
    // Reported beside the time, so a selection that found an unexpected number of rows shows up:
    // lines should give 3,000.
    state.counters["rows"] = static_cast<double>(n);
}

// Puts the flag of the given rows back to 0 in one transaction, outside the measured time.
void resetFlags(const std::string& table, const std::vector<int64_t>& ids) {
    sqlite3* db = gData->store().handle();
    sqlite3_stmt* st = nullptr;
    const std::string sql = "UPDATE \"" + table + "\" SET \"isSync\" = 0 WHERE \"id\" = ?";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    // A single transaction makes the 1,000 updates share one commit instead of syncing the file
    // for each row.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int64_t id : ids) {
        sqlite3_bind_int64(st, 1, id);
        sqlite3_step(st);
        // A stepped statement has to be reset before the next id can be bound to it.
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
}

// Lines accepted by their transaction ids.
void BM_CompleteLines(benchmark::State& state) {
    auto waiting = gData->upSync().getUnSyncOrders();
    if (!waiting || waiting->size() < static_cast<size_t>(kCompleted)) {
        state.SkipWithError("too few lines waiting");
        return;
    }
    Json accepted = Json::array();
    std::vector<int64_t> ids;
    // Copied once before the loop, so each pass completes the same lines, and accepted lists
    // exactly their transaction ids.
    const std::vector<OrderObject> sent(waiting->begin(), waiting->begin() + kCompleted);
    for (const OrderObject& line : sent) {
        accepted.push_back(line.transId);
        ids.push_back(*line.id);
    }
    for (auto _ : state) {
        auto marked = gData->upSync().completeOrderSync(sent, accepted);
        // A smaller count would mean the pass did less work than the benchmark's name promises, so
        // the result is dropped.
        if (!marked || *marked != kCompleted) {
            state.SkipWithError("completion did not mark every line");
            return;
        }
        // The flags go back to 0 with the clock stopped, so the next pass again finds all 1,000
        // lines waiting.
        state.PauseTiming();
        resetFlags("OrderObject", ids);
        state.ResumeTiming();
    }
}

// Payment records accepted as uploaded: each is compared with its stored row before it is marked.
void BM_CompletePayments(benchmark::State& state) {
    // Spread as the waiting rows are: the newest, or across the year.
    const auto all = gData->store().query<PaymentRecordObject>().findAll();
    std::vector<int64_t> ids;
    // Scattered, 60,000 / 1,000 gives a step of 60 and rows 0, 60, up to 59,940; otherwise the
    // rows are the last 1,000, from 59,000 on.
    const size_t step = gScattered ? all.size() / kCompleted : 1;
    const size_t first = gScattered ? 0 : all.size() - kCompleted;
    for (size_t i = 0; i < static_cast<size_t>(kCompleted); ++i) ids.push_back(*all[first + i * step].id);
    resetFlags("PaymentRecordObject", ids);
    std::vector<PaymentRecordObject> sent;
    // Read again after the reset: the copies in all still hold the old flags, while these match
    // the stored rows they will be compared with.
    for (int64_t id : ids) sent.push_back(*gData->store().get<PaymentRecordObject>(id));
    for (auto _ : state) {
        auto marked = gData->upSync().completePaymentRecordSync(sent);
        if (!marked || *marked != kCompleted) {
            state.SkipWithError("completion did not mark every record");
            return;
        }
        state.PauseTiming();
        resetFlags("PaymentRecordObject", ids);
        state.ResumeTiming();
    }
}

// The lines' selection as a bare prepared statement reading every column: what SQLite alone costs.
class BareLines {
public:
    BareLines() {
        const auto& t = OrderObject::schema();
        columns_ = static_cast<int>(t.columns.size());
        std::string cols;
        // Builds a quoted list such as "a", "b": the comma comes before every name but the first.
        for (size_t i = 0; i < t.columns.size(); ++i) cols += (i ? ", \"" : "\"") + t.columns[i].name + "\"";
        const std::string sql = "SELECT " + cols + " FROM \"OrderObject\" WHERE \"isSync\" = ? ORDER BY \"id\" ASC";
        sqlite3_prepare_v2(gData->store().handle(), sql.c_str(), -1, &st_, nullptr);
    }
    ~BareLines() { sqlite3_finalize(st_); }
    // The object owns its prepared statement; a copy would finalize the same one twice.
    BareLines(const BareLines&) = delete;
    BareLines& operator=(const BareLines&) = delete;

    // The seconds of one selection.
    double timed() {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_bind_int64(st_, 1, 0);
        size_t bytes = 0;
        while (sqlite3_step(st_) == SQLITE_ROW)
            for (int c = 0; c < columns_; ++c) {
                // Text counts by its length and anything else by its lowest bit. The sum has no
                // meaning of its own; it gives every column read a result that DoNotOptimize keeps
                // alive.
                if (sqlite3_column_type(st_, c) == SQLITE_TEXT) bytes += static_cast<size_t>(sqlite3_column_bytes(st_, c));
                else bytes += static_cast<size_t>(sqlite3_column_int64(st_, c) & 1);
            }
        sqlite3_reset(st_);
        benchmark::DoNotOptimize(bytes);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

private:
    sqlite3_stmt* st_ = nullptr;
    int columns_ = 0;
};

// Global because the benchmark fills it while it runs and main prints it after all benchmarks are
// done.
bench::InTurns gLines;

// A side's turn: one selection untimed, so what the other side left in the caches is not counted against it,
// then the mean of a block of timed ones.
constexpr int kTurnBlock = 10;
template <class Once>
double timedTurn(Once&& once) {
    once();
    double secs = 0;
    for (int i = 0; i < kTurnBlock; ++i) secs += once();
    return secs / kTurnBlock;
}

// The program's selection of the waiting lines and the bare loop over the same lines, in turns.
void BM_LinesBesideBareLoop(benchmark::State& state) {
    // Prepared once, outside both timed sides, so the bare loop's figure holds no statement
    // compilation.
    BareLines bare;
    // The records' release is timed too: the upload frees them as well.
    const auto ours = [] {
        const auto t0 = std::chrono::steady_clock::now();
        {
            // The inner block ends the life of rows before the clock is read for the second time.
            auto rows = gData->upSync().getUnSyncOrders();
            if (!rows) {
                std::fprintf(stderr, "selection failed\n");
                std::exit(1);
            }
            benchmark::DoNotOptimize(rows);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    bench::timeInTurns(
        state, gLines, [&] { return timedTurn(ours); }, [&] { return timedTurn([&bare] { return bare.timed(); }); });
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--scattered") gScattered = true;
    SystemClock clock;
    IdSource ids(clock);
    auto pref = Pref::inMemory();
    pref->set(key::TERMINAL_ID, "42");
    pref->set(key::USER_ID, "42");
    Navigator nav;
    Dialogs dialogs(nav);
    SilentRelay relay;
    // Declared before data, so it is destroyed after it: the controller is gone before the folder
    // is removed.
    QTemporaryDir dir;
    DatabaseOptions o;
    o.directory = dir.path();
    o.fileName = QStringLiteral("bench.db");
    DatabaseController data(*pref, clock, ids, dialogs, relay, o);
    if (!data.initialiseDbs()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    gData = &data;
    fill(data.store(), clock.nowMs());
    for (const char* t : {"TicketsObject", "OrderObject", "OrderModifierObject", "PaymentRecordObject", "AttendanceObject", "DrawerObject"})
        printPlan(t);

    // Takes the library's own flags out of argv; the loop above has already picked up --scattered.
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("select unsynced tickets", BM_Select<TicketsObject>, &UpSyncSelection::getUnSyncTickets)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("select unsynced lines", BM_Select<OrderObject>, &UpSyncSelection::getUnSyncOrders)
        ->Unit(benchmark::kMillisecond);
    // UseManualTime makes the library report the times handed to it instead of its own clock,
    // which would add both sides together.
    benchmark::RegisterBenchmark("the same lines, program and bare sqlite loop in turns", BM_LinesBesideBareLoop)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(25);
    benchmark::RegisterBenchmark("select unsynced modifiers", BM_Select<OrderModifierObject>, &UpSyncSelection::getUnSyncOrderModifiers)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("select unsynced payments", BM_Select<PaymentRecordObject>, &UpSyncSelection::getUnSyncPaymentRecords)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("select unsynced attendance", BM_Select<AttendanceObject>, &UpSyncSelection::getUnSyncAttendance)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("select unsynced drawers", BM_Select<DrawerObject>, &UpSyncSelection::getUnSyncDrawers)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("complete 1000 lines by transaction id", BM_CompleteLines)->Unit(benchmark::kMillisecond);
    // Registered last: it leaves 1,000 payments flagged as waiting, and the payment selection
    // should see only the 600 from fill.
    benchmark::RegisterBenchmark("complete 1000 payment records, compared", BM_CompletePayments)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gLines.print(gScattered ? "selection of the waiting lines, scattered" : "selection of the waiting lines, newest");
    return 0;
}
