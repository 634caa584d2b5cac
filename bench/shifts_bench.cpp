// The time clock's one-second tick with 50 staff on a database holding a month of their attendance, the
// worked time of that month, and one report aggregation over 10,000 tickets, 50,000 lines and 20,000
// payments (read in range queries with batched line reads, then summed). Then the aggregation in turns with a
// bare loop making the same three reads through prepared statements, at 10,000, 20,000 and 40,000 tickets
// (the tickets added between the sizes).
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/PrefKeys.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "shifts/ClassTime.h"
#include "shifts/Report.h"
#include "shifts/ShiftController.h"
#include "shifts/TimeClockState.h"
#include "store/Store.h"

#include "DataWorld.h"
#include "InTurns.h"
#include "StoredRows.h"

using namespace vorn;

namespace {

// One member of staff has one attendance record a day, so the month holds 1,500 records.
constexpr int kStaff = 50;
constexpr int kDays = 30;
// The database starts with kTickets and grows up to kMostTickets in the last benchmark. Ticket
// times are counted back from kMostTickets, so tickets added later fit in after the earlier ones
// without moving them.
constexpr int kTickets = 10000, kMostTickets = 40000, kLinesPerTicket = 5, kPaymentsPerTicket = 2;

// These three are set in main before any benchmark runs. gNow is read once, so the fill and all
// report ranges agree on the present however long the run lasts.
DatabaseController* gData = nullptr;
TimeClockState* gClock = nullptr;
int64_t gNow = 0;

// Finishes at once without doing anything. It and NoPrints satisfy the services the shift code
// asks for, so no cash-up or printing mixes into the measurement.
class NoCashUp : public ShiftCashUp {
public:
    QCoro::Task<void> cashUp(CashUpStep) override { co_return; }
};
class NoPrints : public ShiftPrinting {
public:
    void openDrawer() override {}
    void printCashUp(const Json&) override {}
    void printTimeSheet(const std::vector<std::pair<std::string, int64_t>>&) override {}
    void printReport(const QByteArray&) override {}
};

void fillAttendance(DatabaseController& data, const Clock& clock) {
    auto& db = data.store();
    std::vector<StaffObject> staff;
    std::vector<AttendanceObject> days;
    const QDate today = clock.now().date();
    for (int s = 1; s <= kStaff; ++s) {
        StaffObject m;
        m.id = s;
        m.name = "Staff member " + std::to_string(s);
        m.pin = 1000 + s;
        m.role = "1";
        staff.push_back(m);
        for (int d = 0; d < kDays; ++d) {
            AttendanceObject a;
            a.attendanceId = std::to_string(s) + "-" + std::to_string(d);
            a.staffId = s;
            a.currentDate = today.addDays(-d).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            // Check-in is four hours before the present time, moved back by whole days of
            // 86,400,000 ms.
            a.checkInTime = clock.nowMs() - d * 86400000LL - 4 * 3600000LL;
            // Past days end after eight hours. Today's record gets no check-out, so all 50 staff
            // are still at work when the clock ticks.
            if (d > 0) a.checkOutTime = a.checkInTime + 8 * 3600000LL;
            // The unpaid break runs from 2 h to 2 h 30 after check-in and the paid one from 3 h to
            // 3 h 15. Today's check-in is four hours back, so both breaks are already over.
            const int64_t b = a.checkInTime + 2 * 3600000LL;
            a.breaks = Json::array({Json{{"breakStart", b}, {"breakEnd", b + 1800000}, {"type", "unpaid"}},
                                    Json{{"breakStart", b + 3600000}, {"breakEnd", b + 4500000}, {"type", "paid"}}})
                           .dump();
            a.isSync = 1;
            days.push_back(a);
        }
    }
    if (!db.putAllLocal(staff) || !db.putAllLocal(days)) std::exit(1);
}

// Tickets [from, to), each with its lines and payments, one every quarter minute back from now.
void fillSales(DatabaseController& data, int64_t now, int from, int to) {
    // Half-open, so calls can follow one another: [0, 10000) and then [10000, 20000) share no
    // ticket and leave no gap. The ids come from the index, so filling a range twice would make
    // the same ids again.
    auto& db = data.store();
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    std::vector<PaymentRecordObject> payments;
    // PAID stands three times to weight it: three tickets in eight get it, and each other status
    // gets one in eight.
    const char* statuses[] = {"PAID", "PAID", "PAID", "UNPAID", "VOID", "LATER", "REFUND", "HOLD"};
    for (int i = from; i < to; ++i) {
        // Ticket 0 lies 600,000 seconds back, almost seven days, and ticket 39,999 only 15
        // seconds.
        const int64_t at = now - static_cast<int64_t>(kMostTickets - i) * 15000;
        TicketsObject t;
        t.ticketId = "T" + std::to_string(i);
        t.terminalId = 1 + i % 5;
        t.ticketStatus = statuses[i % 8];
        // Five lines at 8.5 and two payments of 21.25 both come to 42.5, before the extras below.
        t.subtotal = 42.5;
        // Surcharge, gratuity and discount repeat every 3, 4 and 5 tickets, so over 60 tickets
        // each combination of having and lacking them occurs.
        t.surcharge = i % 3 == 0 ? 10 : 0;
        t.gratuity = i % 4 == 0 ? 5 : 0;
        t.discount = i % 5 == 0 ? 10 : 0;
        t.paid = 42.5;
        t.guest = 2;
        t.createAt = t.updateAt = at;
        // Half a minute after creation, which for the newest ticket is 15 seconds past now. The
        // reports read to a day past now and so still include it.
        t.payAt = at + 30000;
        t.isSync = 1;
        tickets.push_back(t);
        for (int k = 0; k < kLinesPerTicket; ++k) {
            OrderObject o;
            o.orderId = t.ticketId + "-" + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productCount = 1;
            o.tempRate = 8.5;
            o.rateOfDiscount = k == 0 ? 10 : 0;
            // The && binds before the ?:, so this voids the last line of every sixth ticket and no
            // other.
            o.voidItem = k == 4 && i % 6 == 0 ? 1 : 0;
            o.updateAt = at;
            o.isSync = 1;
            lines.push_back(o);
        }
        for (int k = 0; k < kPaymentsPerTicket; ++k) {
            PaymentRecordObject p;
            p.recordId = t.ticketId + "-p" + std::to_string(k);
            p.ticketId = t.ticketId;
            p.terminalId = t.terminalId;
            // The first payment is cash. The second is EFTPOS for odd tickets and a gift card for
            // even ones, so there are three payment names to sum.
            p.name = k == 0 ? "Cash" : (i % 2 ? "EFTPOS" : "Gift Card");
            p.amount = 21.25;
            p.date = at + 30000;
            p.isSync = 1;
            payments.push_back(p);
        }
    }
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines) || !db.putAllLocal(payments)) std::exit(1);
}

void BM_TimeClockTick(benchmark::State& state) {
    for (auto _ : state) {
        // The refresh is the tick itself. Reading one tile afterwards adds the cost of a single
        // member of staff, not of all 50.
        gClock->refresh();
        benchmark::DoNotOptimize(gClock->tile(1));
    }
    state.counters["staff"] = static_cast<double>(gClock->staff().size());
}

void BM_ClassTimeMonth(benchmark::State& state) {
    for (auto _ : state) {
        int64_t total = 0;
        std::map<std::pair<int64_t, std::string>, std::vector<AttendanceObject>> byDay;
        // Reads the whole table and groups it by staff member and date, since resolve takes the
        // records of one day together. The key is copied before push_back moves the record, so the
        // date is still intact when it is used.
        for (auto& a : gData->store().query<AttendanceObject>().findAll()) byDay[{a.staffId, a.currentDate}].push_back(std::move(a));
        for (const auto& [key, records] : byDay) total += ClassTime::resolve(records, gNow).totalDuration;
        benchmark::DoNotOptimize(total);
        // Set inside the loop because byDay lives for one iteration. The fill gives 1,500 groups
        // of one record each.
        state.counters["days"] = static_cast<double>(byDay.size());
    }
}

void BM_ReportAggregation(benchmark::State& state) {
    for (auto _ : state) {
        // From 0 to a day past now takes in every ticket the fill makes, so the work depends on
        // the table size and not on the time of day.
        auto totals = Report::getRecords(*gData, 0, gNow + 86400000, 1);
        if (!totals) std::exit(1);
        benchmark::DoNotOptimize(totals->paymentSum);
    }
}

void BM_ReportSumsOnly(benchmark::State& state) {
    // Read once, outside the timed loop. Set beside the full aggregation, this shows how much of
    // the report's time is summing and how much is reading.
    auto rows = Report::read(*gData, 0, gNow + 86400000);
    if (!rows) std::exit(1);
    for (auto _ : state) benchmark::DoNotOptimize(Report::aggregate(*rows, 1).paymentSum);
}

// Every column of every row a statement answers, read by its type; the statement is reset after.
size_t readRows(sqlite3_stmt* st) {
    // Not a row count: it mixes in something from each number and text, so that the reads have a
    // used result.
    size_t n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // Asked before the value is read, because SQLite leaves the type undefined after a
            // conversion. Reading each value by its own type then needs no conversion.
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    n += static_cast<size_t>(sqlite3_column_int64(st, c) & 1);
                    break;
                case SQLITE_FLOAT:
                    n += sqlite3_column_double(st, c) > 0 ? 1 : 0;
                    break;
                case SQLITE_TEXT:
                    // Builds a string as a row object would have to, with the length SQLite gives
                    // and not by searching for the end.
                    n += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                     static_cast<size_t>(sqlite3_column_bytes(st, c)))
                             .size();
                    break;
                // Nulls and blobs add nothing to the sum.
                default:
                    break;
            }
        }
    }
    // Ends the run so that the statement can be bound and stepped again. SQLite refuses new
    // bindings on a statement that is still being stepped. The old bindings survive the reset.
    sqlite3_reset(st);
    return n;
}

// The report's reads, bare: the tickets paid or made in the period (their ids kept), their lines by
// batches of 500 ticket ids (the last batch filled up with an id no ticket has), the period's payments.
double timedBareReport() {
    // A constant batch size lets one prepared statement serve all the batches, since the number of
    // placeholders is part of the SQL text.
    constexpr int kBatch = 500;
    sqlite3* db = gData->store().handle();
    // The statements are static, so they are prepared in the first call and before t0: preparing
    // is never timed. ?1 and ?2 each stand twice in the text but are bound once.
    static sqlite3_stmt* tickets =
        bench::prepareBare(db, "SELECT * FROM \"TicketsObject\" WHERE (\"payAt\" BETWEEN ?1 AND ?2) OR (\"createAt\" BETWEEN ?1 AND ?2)");
    static sqlite3_stmt* lines = [db] {
        std::string sql = "SELECT * FROM \"OrderObject\" WHERE \"ticketId\" IN (";
        // Only the first placeholder goes without a comma, which gives "?,?,?" and so on up to
        // 500.
        for (int i = 0; i < kBatch; ++i) sql += i ? ",?" : "?";
        sql += ")";
        return bench::prepareBare(db, sql.c_str());
    }();
    static sqlite3_stmt* payments = bench::prepareBare(db, "SELECT * FROM \"PaymentRecordObject\" WHERE \"date\" BETWEEN ? AND ?");
    // Looked up by name once, as SELECT * leaves the column order to the table.
    static const int ticketIdColumn = [] {
        for (int c = 0; c < sqlite3_column_count(tickets); ++c)
            if (std::string(sqlite3_column_name(tickets, c)) == "ticketId") return c;
        return -1;
    }();
    const int64_t from = 0, to = gNow + 86400000;
    const auto t0 = std::chrono::steady_clock::now();
    size_t read = 0;
    std::vector<std::string> ids;
    sqlite3_bind_int64(tickets, 1, from);
    sqlite3_bind_int64(tickets, 2, to);
    // Ids are copied out because the row's text is valid only until the next step. Of the other
    // columns, only the text lengths are taken here.
    while (sqlite3_step(tickets) == SQLITE_ROW) {
        ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(tickets, ticketIdColumn)));
        for (int c = 0; c < sqlite3_column_count(tickets); ++c)
            if (sqlite3_column_type(tickets, c) == SQLITE_TEXT) read += static_cast<size_t>(sqlite3_column_bytes(tickets, c));
    }
    sqlite3_reset(tickets);
    // Ticket ids start with "T", so this one matches no line.
    static const std::string none = "-";
    for (size_t i = 0; i < ids.size(); i += kBatch) {
        for (int k = 0; k < kBatch; ++k) {
            // With 1,200 ids, the third batch holds 200 real ids and 300 times the filler. Sizes
            // that are multiples of 500 need none.
            const std::string& id = i + static_cast<size_t>(k) < ids.size() ? ids[i + static_cast<size_t>(k)] : none;
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay
            // in place until the rows are read. ids no longer changes at this point, and all 500
            // places are bound anew for each batch, so no pointer from an earlier call is read.
            sqlite3_bind_text(lines, k + 1, id.c_str(), static_cast<int>(id.size()), SQLITE_STATIC);
        }
        read += readRows(lines);
    }
    sqlite3_bind_int64(payments, 1, from);
    sqlite3_bind_int64(payments, 2, to);
    read += readRows(payments);
    benchmark::DoNotOptimize(read);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Covers the same period as the bare reads and also returns seconds, so the two results can be
// compared directly. The report sums as well as reads, and that work is in its time.
double timedReport() {
    const auto t0 = std::chrono::steady_clock::now();
    auto totals = Report::getRecords(*gData, 0, gNow + 86400000, 1);
    if (!totals) std::exit(1);
    benchmark::DoNotOptimize(totals->paymentSum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Kept outside the benchmark so that main can print the comparison after all runs. As a map it
// prints from the smallest size up.
std::map<int, bench::InTurns> gReportBySize;
// How many tickets the database holds now. It only grows, and the next fill starts from it.
int gTickets = kTickets;

// The tickets up to the size are added first, untimed.
void BM_ReportBesideBareReads(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    // Sizes must run in ascending order. Going from 10,000 to 20,000 adds tickets 10,000 to
    // 19,999, but nothing is taken out for a smaller size, which would then be measured on the
    // larger table.
    if (size > gTickets) {
        fillSales(*gData, gNow, gTickets, size);
        gTickets = size;
    }
    bench::timeInTurns(state, gReportBySize[size], timedReport, timedBareReport);
    state.counters["tickets"] = size;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::DataWorld world("1", "shifts.db");
    DatabaseController& data = *world.data;
    SystemClock& clock = world.clock;
    Pref* pref = world.pref.get();
    Navigator& nav = world.nav;
    Dialogs& dialogs = world.dialogs;
    gData = &data;
    gNow = clock.nowMs();
    fillAttendance(data, clock);
    // Matches the starting value of gTickets. If the two differed, the later fill would repeat
    // tickets or skip some.
    fillSales(data, gNow, 0, kTickets);

    StaffDirectory staff(data.store());
    PinGate gate(nav, *pref, staff);
    NoCashUp cashUp;
    NoPrints prints;
    ShiftController shifts(ShiftController::Services{*pref, clock, nav, dialogs, cashUp, {}, {}, {}, {}});
    ShiftServices services{*pref, clock, nav, dialogs, gate, data, shifts, prints, {}, {}, {}, {}, {}, false, {}, {}, {}};
    TimeClockState timeClock(services, false);
    // The loading without the back office: shift handling is off, so the day shown is today.
    QCoro::waitFor(timeClock.load());
    // Set only after the load above has finished, so the tick benchmark never meets a clock
    // without its data.
    gClock = &timeClock;

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("time clock tick, 50 staff", BM_TimeClockTick)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("worked time of a month, 50 staff", BM_ClassTimeMonth)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("report: 10,000 tickets, 50,000 lines, 20,000 payments", BM_ReportAggregation)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("report sums alone", BM_ReportSumsOnly)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    // Registered last because it enlarges the database: the report benchmarks before it are named
    // for 10,000 tickets and must run while it holds just those. The arguments rise for the same
    // reason.
    benchmark::RegisterBenchmark("report in turns with its reads done bare", BM_ReportBesideBareReads)
        ->Arg(10000)
        ->Arg(20000)
        ->Arg(40000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::RunSpecifiedBenchmarks();
    // Holds only the sizes that ran, so a filter which leaves this benchmark out prints nothing
    // here.
    for (const auto& [size, turns] : gReportBySize) {
        const std::string what = "report, " + std::to_string(size) + " tickets, beside its reads done bare";
        turns.printOursOverBare(what.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
