// The data service's hot paths on a full sales database (100,000 tickets, 500,000 lines): saving a ticket
// with its lines and modifiers as one transaction, against a bare SQLite transaction writing the same rows
// through prepared statements in the same run, and rebuilding the cart lines of a large ticket.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "sales/OrderModifierObject.h"
#include "sales/OrderObject.h"
#include "sales/TicketsObject.h"
#include "data/TicketQuestions.h"
#include "store/Store.h"
#include "SilentRelay.h"

using namespace vorn;

namespace {

constexpr int kTickets = 100000;
constexpr int kLinesPerTicket = 5;

DatabaseController* gData = nullptr;
std::string gBigTicket;
std::map<std::string, double> gMeanNs;

// Builds all rows in memory and then stores them table by table. The generator has a fixed seed,
// so the lines get the same products in each run and timings stay comparable. Ends the process if
// a write fails, because the benchmarks would otherwise measure a half-filled database.
void fill(store::Store& db, int64_t now) {
    std::mt19937_64 rng(7);
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    std::vector<OrderModifierObject> mods;
    tickets.reserve(kTickets);
    lines.reserve(static_cast<size_t>(kTickets) * kLinesPerTicket);
    for (int i = 0; i < kTickets; ++i) {
        // Tickets lie 26 seconds apart and end just before now: ticket 0 is 2,600,000 seconds old,
        // about 30 days, and the last one 26 seconds. The spacing also keeps the ticket ids
        // distinct, as they are built from this time.
        const int64_t at = now - static_cast<int64_t>(kTickets - i) * 26 * 1000;
        TicketsObject t;
        t.ticketId = "42" + std::to_string(at) + std::to_string(i % 10);
        t.terminalId = 42;
        t.ticketType = "dining";
        // One ticket in 50 stays unpaid, which makes 2,000 of the 100,000.
        t.ticketStatus = i % 50 == 0 ? "UNPAID" : "PAID";
        t.subtotal = t.paid = 20;
        t.createAt = t.updateAt = at;
        t.payAt = at;
        t.isSync = 1;
        t.transId = std::to_string(at) + "1";
        tickets.push_back(std::move(t));
        for (int k = 0; k < kLinesPerTicket; ++k) {
            OrderObject o;
            // The ticket was moved into the vector above, so its id is read from there and no
            // longer from t. The line number at the end keeps the five order ids of a ticket
            // apart.
            o.orderId = tickets.back().ticketId + std::to_string(k);
            o.ticketId = tickets.back().ticketId;
            // Gives 1 to 400, exactly the ids of the products created below.
            o.productId = 1 + static_cast<int64_t>(rng() % 400);
            o.productCount = 1;
            o.tempRate = 4;
            o.updateAt = at + k;
            o.transId = std::to_string(at + k) + "7";
            o.batch = std::to_string(at * 1000);
            o.kotPrint = 1;
            o.isSync = 1;
            // Only the first line of a ticket carries a modifier, so there are 100,000 modifiers
            // to 500,000 lines.
            if (k == 0) {
                OrderModifierObject m;
                m.ordermodifierId = o.orderId + "m";
                m.orderId = o.orderId;
                m.modifier = "Oat milk";
                m.price = 0.5;
                m.isSync = 1;
                mods.push_back(std::move(m));
            }
            lines.push_back(std::move(o));
        }
    }
    std::vector<ProductObject> products;
    for (int64_t id = 1; id <= 400; ++id) {
        ProductObject p;
        p.id = id;
        p.name = "Product " + std::to_string(id);
        p.categoryId = 1 + id % 12;
        p.salePrice = 4;
        products.push_back(std::move(p));
    }
    // The clock starts after the rows are built, so the printed time covers the database writes
    // alone.
    auto t0 = std::chrono::steady_clock::now();
    if (!db.putAllLocal(products) || !db.putAllLocal(tickets) || !db.putAllLocal(lines) || !db.putAllLocal(mods)) {
        std::fprintf(stderr, "filling the database failed\n");
        std::exit(1);
    }
    auto s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("filled %d tickets, %zu lines and %zu modifiers in %.1f s\n", kTickets, lines.size(), mods.size(), s);
}

// Builds an unsaved ticket in which every line has the same product and the same modifiers, so its
// cost depends only on the two sizes. cart(10, 2) gives 10 lines and 20 modifiers. Needs gData set
// and the database filled, because product 17 is read from the store and value() throws if it is
// missing.
NewTicket cart(int lines, int modifiersPerLine) {
    NewTicket t;
    t.terminalId = 42;
    t.staffId = 3;
    t.userId = 42;
    t.type = "takeout";
    t.shortId = "#1";
    t.origin = TicketOrigin::Kiosk;
    auto product = gData->store().get<ProductObject>(17).value();
    for (int i = 0; i < lines; ++i) {
        OrderModel l;
        l.menu = product;
        l.count = 1;
        l.tempRate = 4;
        l.notePrice = 0;
        l.rateOfDiscount = 0;
        for (int m = 0; m < modifiersPerLine; ++m) {
            ModifierModel mm;
            mm.id = 300 + m;
            mm.name = "Modifier " + std::to_string(m);
            mm.quantity = 1;
            mm.price = 0.5;
            l.modifiers.push_back(mm);
        }
        t.subtotal += 4;
        t.cart.push_back(std::move(l));
    }
    return t;
}

// Every step of a ticket creation without a dialog or a short-number request completes at once.
std::string createNow(NewTicket t) {
    // Stays empty if the coroutine suspends before it has a result. The check below then treats
    // that as a failure, the same as a creation that returned an error.
    std::optional<Result<std::string>> out;
    TicketQuestions nobody;
    // The lambda and the objects it captures by reference live in this frame, which is enough only
    // because the task finishes before run() returns.
    auto run = [&]() -> QCoro::Task<void> { out.emplace(co_await gData->creation().createTicket(std::move(t), nobody)); };
    run();
    if (!out || !out->ok()) {
        std::fprintf(stderr, "ticket creation failed\n");
        std::exit(1);
    }
    return out->value();
}

// The two arguments are the lines and the modifiers per line. createNow takes its ticket by value
// and moves it on, so an iteration's time includes one copy of the cart. The saved tickets stay in
// the database, which therefore grows while this runs.
void BM_CreateTicket(benchmark::State& state) {
    const NewTicket t = cart(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(createNow(t));
}

// The same rows as a 10-line, 20-modifier ticket, written with plain prepared INSERTs: no unique-key
// lookups, no record mapping, no stamps or relays.
struct BareStatement {
    // The struct does not finalize its statement; BM_BareTicket does that once its loop is done.
    sqlite3_stmt* st = nullptr;
    store::Row row;
    int keyColumn = -1;
};

// Binds one stored value to parameter i, which SQLite counts from 1. The visitor has an overload
// for each kind of value: booleans become 0 or 1, a date its microsecond count, and a text list
// always the empty list "[]", whatever it holds.
void bindValue(sqlite3_stmt* st, int i, const rec::Value& v) {
    struct V {
        sqlite3_stmt* st;
        int i;
        void operator()(rec::Null) const { sqlite3_bind_null(st, i); }
        void operator()(int64_t x) const { sqlite3_bind_int64(st, i, x); }
        void operator()(double x) const { sqlite3_bind_double(st, i, x); }
        void operator()(bool x) const { sqlite3_bind_int64(st, i, x ? 1 : 0); }
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the string must stay
        // unchanged until the statement has been stepped. It does, because it sits in
        // BareStatement::row.
        void operator()(const std::string& s) const { sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC); }
        void operator()(const rec::DateTime& d) const { sqlite3_bind_int64(st, i, d.usec); }
        void operator()(const rec::TextList&) const { sqlite3_bind_text(st, i, "[]", 2, SQLITE_STATIC); }
    };
    std::visit(V{st, i}, v);
}

// Prepares an INSERT that names all columns of R's schema in order, such as INSERT INTO "t" ("a",
// "b") VALUES (?,?), and keeps the sample as a template row. Parameter i + 1 therefore belongs to
// column i of the row. keyColumn names the column that run() overwrites for each insert.
template <class R>
BareStatement prepare(sqlite3* db, const R& sample, const std::string& keyColumn) {
    const auto& t = R::schema();
    std::string sql = "INSERT INTO \"" + t.name + "\" (";
    for (size_t i = 0; i < t.columns.size(); ++i) sql += (i ? ", \"" : "\"") + t.columns[i].name + "\"";
    sql += ") VALUES (";
    for (size_t i = 0; i < t.columns.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    BareStatement b;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &b.st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    b.row = store::toRow(sample);
    b.keyColumn = t.columnIndex(keyColumn);
    return b;
}

// Inserts the template row under a new key. All columns are bound again each time, so nothing is
// left over from the previous insert. The reset at the end makes the statement ready for the next
// call.
void run(sqlite3* db, BareStatement& b, const std::string& key) {
    b.row[b.keyColumn] = key;
    for (size_t i = 0; i < b.row.size(); ++i) bindValue(b.st, static_cast<int>(i + 1), b.row[i]);
    if (sqlite3_step(b.st) != SQLITE_DONE) {
        std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_reset(b.st);
}

// Writes 31 rows per iteration, one ticket, 10 lines and 20 modifiers, in a single transaction.
// Saving a real sample first gives the templates realistic values; that save and the preparing
// happen before the timed loop.
void BM_BareTicket(benchmark::State& state) {
    sqlite3* db = gData->store().handle();
    // Rows exactly as the service stores them, taken from a ticket it saved.
    const std::string sampleId = createNow(cart(10, 2));
    auto sampleLines = gData->tickets().getOrdersByTicketId(sampleId);
    // The highest id is the modifier stored last, so it comes from the sample ticket.
    auto sampleMod = gData->store().query<OrderModifierObject>().sortByDesc(&OrderModifierObject::id).findFirst().value();
    auto ticket = prepare(db, gData->tickets().getTicketById(sampleId).value(), "ticketId");
    auto line = prepare(db, sampleLines[0], "orderId");
    auto mod = prepare(db, sampleMod, "ordermodifierId");
    // The templates still carry the ids of the sampled rows. Null keeps those from being inserted
    // a second time.
    ticket.row[TicketsObject::schema().idIndex] = rec::Null{};
    line.row[OrderObject::schema().idIndex] = rec::Null{};
    mod.row[OrderModifierObject::schema().idIndex] = rec::Null{};
    const int ticketRefColumn = OrderObject::schema().columnIndex("ticketId");
    const int lineRefColumn = OrderModifierObject::schema().columnIndex("orderId");
    static int64_t n = 0;  // the function runs once per measurement round: keys stay unique across rounds
    for (auto _ : state) {
        const std::string id = "bare" + std::to_string(++n);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        run(db, ticket, id);
        line.row[ticketRefColumn] = id;
        int index = 0;
        for (int l = 0; l < 10; ++l) {
            const std::string orderId = id + "-" + std::to_string(index++);
            run(db, line, orderId);
            mod.row[lineRefColumn] = orderId;
            for (int m = 0; m < 2; ++m) run(db, mod, id + "-" + std::to_string(index++));
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(ticket.st);
    sqlite3_finalize(line.st);
    sqlite3_finalize(mod.st);
}

// Rebuilds the lines of the 100-line ticket that main saved beforehand. The counter shows how many
// lines came back, so a run that found nothing would stand out.
void BM_GetTickets(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) {
        auto lines = gData->tickets().getTickets(gBigTicket);
        n = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(n);
}

class Collecting : public benchmark::ConsoleReporter {
public:
    Collecting() : ConsoleReporter(OO_Tabular) {}
    // Prints as usual and also keeps the mean wall time of each run. Aggregates and failed runs
    // are left out. The accumulated time is in seconds for all iterations: 0.5 s over 1,000
    // iterations is stored as 500,000 ns.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                gMeanNs[r.benchmark_name()] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
    }
};

// Sets the mode on the store's connection. The setting belongs to a connection and is not saved in
// the database file.
void setSync(bool full) {
    sqlite3_exec(gData->store().handle(), full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SystemClock clock;
    IdSource ids(clock);
    auto pref = Pref::inMemory();
    pref->set(key::TERMINAL_ID, "42");
    pref->set(key::USER_ID, "42");
    Navigator nav;
    Dialogs dialogs(nav);
    SilentRelay relay;
    // Declared before the controller, so the directory is removed only after the database has been
    // closed.
    QTemporaryDir dir;
    DatabaseOptions o;
    o.directory = dir.path();
    o.fileName = QStringLiteral("bench.db");
    o.timing.ticketRelayDelayMs = 3600 * 1000;  // relays would only read the ticket again, off the measured path
    DatabaseController data(*pref, clock, ids, dialogs, relay, o);
    if (!data.initialiseDbs()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    gData = &data;
    fill(data.store(), clock.nowMs());
    // Needs gData and the products from fill, so it comes after both.
    gBigTicket = createNow(cart(100, 2));

    benchmark::Initialize(&argc, argv);
    Collecting reporter;
    for (bool full : {true, false}) {
        setSync(full);
        const std::string mode = full ? " (synchronous=FULL)" : " (synchronous=NORMAL)";
        benchmark::RegisterBenchmark(("ticket save 10x2" + mode).c_str(), BM_CreateTicket)
            ->Args({10, 2})
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(full ? 1.0 : 0.5);
        benchmark::RegisterBenchmark(("bare sqlite 10x2" + mode).c_str(), BM_BareTicket)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(full ? 1.0 : 0.5);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Without this the next RunSpecifiedBenchmarks call would run the same benchmarks again
        // under a different mode, beneath their old names.
        benchmark::ClearRegisteredBenchmarks();
    }
    // The loop ended with NORMAL; the remaining benchmarks run with FULL.
    setSync(true);
    benchmark::RegisterBenchmark("createTicket 30x3", BM_CreateTicket)->Args({30, 3})->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("getTickets 100 lines", BM_GetTickets)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const char* mode : {"FULL", "NORMAL"}) {
        const std::string suffix = std::string(" (synchronous=") + mode + ")";
        double ours = 0, bare = 0;
        for (const auto& [name, ns] : gMeanNs) {
            // Compared as a prefix, because the library appends the arguments and the minimum time
            // to the registered name.
            if (name.rfind("ticket save 10x2" + suffix, 0) == 0) ours = ns;
            if (name.rfind("bare sqlite 10x2" + suffix, 0) == 0) bare = ns;
        }
        // A benchmark left out by a command line filter has no entry and stays at 0, so no ratio
        // is printed for that mode.
        if (ours > 0 && bare > 0)
            std::printf("ticket save 10 lines x 20 modifiers, synchronous=%s: ours %.0f us, bare %.0f us, ratio %.2f\n", mode, ours / 1000,
                        bare / 1000, ours / bare);
    }
    return 0;
}
