// Online orders against the simulator, which answers from a thread of its own so its work is not the
// program's: the acceptance of a pushed order of 20 lines (fetched by id, read, stored, handed to the
// kitchen print, the status posted) and the pending list of 200 orders read into unsaved tickets. The
// figure is the UI thread's own CPU time (the thread sleeps while it waits for the simulator); the
// wall-clock time, loopback waits included, is a counter. The pending list is also timed in turns with a
// bare loop: the same reply text read with simdjson into plain structs, each line's product and modifiers
// looked up by id through prepared statements, each product and modifier read once for the list; like the
// program's, its new list replaces the one before within the timing, and what the read made is freed there.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUrlQuery>
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <variant>

#include "BackofficeSim.h"
#include "DataWorld.h"
#include "InTurns.h"
#include "StoredRows.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "core/MemoryReuse.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineOrderHelper.h"
#include "online/OnlineOrderService.h"
#include "store/Store.h"

using namespace vorn;

namespace {

constexpr int kLines = 20;
constexpr int kPending = 200;

// Pointers the benchmark functions share, since the library calls them with nothing but their
// state. World owns none of them: main sets simContext before the first onSim, sim is made and
// deleted on the simulator's thread, and the rest point at main's locals, set before the
// benchmarks run.
struct World {
    bench::DataWorld* data = nullptr;
    OnlineOrderService* office = nullptr;
    OnlineOrderHelper* helper = nullptr;
    OnlineOrderController* orders = nullptr;
    sim::BackofficeSim* sim = nullptr;
    QObject* simContext = nullptr;
    int handedToKitchen = 0;
    // Raised before use, so the first pushed order is OOT1 and no id repeats across iterations or
    // repetitions; each acceptance meets an order it has not stored yet.
    int64_t next = 0;
};
World g;

// Seconds of CPU time used by the calling thread, so both readings of an interval must be taken on
// the same thread. A reading of 2 s and 500,000,000 ns gives 2.5.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs on the simulator's thread and waits for it.
template <class F>
void onSim(F f) {
    // The call is queued to the thread simContext lives in and blocks until it has run, which is
    // why callers may capture locals by reference. Calling it from the simulator's own thread
    // would deadlock.
    QMetaObject::invokeMethod(g.simContext, std::move(f), Qt::BlockingQueuedConnection);
}

Json orderData(const std::string& id) {
    Json lines = Json::array();
    for (int i = 0; i < kLines; ++i)
        lines.push_back(
            Json{{"count", 1 + i % 3},
                 {"price", "4.50"},
                 {"product_id", 1 + i % 10},
                 {"kitchen_note", i % 4 ? "" : "no onion"},
                 {"modifiers", Json::array({Json{{"count", 1}, {"price", 0.5}, {"addOnId", 1}, {"groupId", 1}, {"addOnName", "Extra"}}})}});
    return Json{{"data", lines},        {"browserId", "b"},      {"order_type", "pickup"},   {"payment_type", "card"},
                {"server_secret", "s"}, {"restaurant_key", "k"}, {"online_order_id", id},    {"payment_status", "PAID"},
                {"total", "150.00"},    {"surcharge", "0"},      {"customer_name", "Bench"}, {"customer_phone", "021 000 0000"}};
}

// The back office's record around an order. Its id is 1 for every order, so order_id is what tells
// them apart and is the key handed to upsert.
Json listed(const std::string& id, const char* status) {
    return Json{{"id", 1},
                {"order_id", id},
                {"res_id", 1},
                {"orderData", orderData(id)},
                {"payment_status", "PAID"},
                {"created_at", "2025-11-01T10:00:00.000Z"},
                {"updated_at", "2025-11-01T10:00:00.000Z"},
                {"order_status", status},
                {"payment_type", "card"}};
}

// The thread sleeps until the next event while it waits: a loop that kept asking for events would spend the
// simulator's time on this thread's clock.
template <class T>
T run(QCoro::Task<T> task) {
    // Doubles as the result and the signal that the task is done, and spares T a default
    // constructor.
    std::optional<T> out;
    // The closure has a name because the coroutine reaches out and task through it after
    // suspending; a temporary closure would be gone by then.
    auto body = [&]() -> QCoro::Task<void> { out.emplace(co_await std::move(task)); };
    // A QCoro task starts at once and runs to its first real wait. One that finishes without
    // waiting has filled out already, and the loop below is skipped.
    auto t = body();
    while (!out) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(*out);
}

void BM_AcceptPushed20Lines(benchmark::State& state) {
    double wall = 0;
    for (auto _ : state) {
        const std::string id = "OOT" + std::to_string(++g.next);
        // Published before either clock starts, so making the order and handing it to the
        // simulator is not part of the figure.
        onSim([id]() { g.sim->upsert(QStringLiteral("online_orders"), Json::array({listed(id, "PENDING")}), "order_id"); });
        QElapsedTimer w;
        w.start();
        const double cpu = threadCpuSeconds();
        Acceptance a = run(g.helper->acceptPushed(id, false));
        // The library takes seconds here. The CPU clock is read first, then the wall clock, so the
        // wall-clock span encloses the CPU one.
        state.SetIterationTime(threadCpuSeconds() - cpu);
        wall += static_cast<double>(w.nsecsElapsed()) / 1e6;
        if (a.kind != Acceptance::Kind::Accepted) state.SkipWithError(a.reason.c_str());
    }
    // The sum is divided by the iterations: 1,000 ms over 50 acceptances shows as 20.
    state.counters["wall_ms"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

// 200 orders of 20 lines waiting at the back office; the ones accepted above are pending no more.
void publishPending() {
    // The ids are the same on every call, OOTP0 to OOTP199, so publishing again for the next
    // repetition names the same orders. The P keeps them apart from the ids of the pushed orders.
    onSim([]() {
        Json list = Json::array();
        for (int i = 0; i < kPending; ++i) list.push_back(listed("OOTP" + std::to_string(i), "PENDING"));
        g.sim->upsert(QStringLiteral("online_orders"), list, "order_id");
    });
}

void BM_Pending200(benchmark::State& state) {
    publishPending();
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer w;
        w.start();
        const double cpu = threadCpuSeconds();
        // run keeps its result in an optional, which cannot hold void, so the load is wrapped in a
        // task that returns a bool.
        run([]() -> QCoro::Task<bool> {
            co_await g.orders->loadData();
            co_return true;
        }());
        state.SetIterationTime(threadCpuSeconds() - cpu);
        wall += static_cast<double>(w.nsecsElapsed()) / 1e6;
        // Checked after both clocks are read. A short list would look fast, so it ends the
        // benchmark with an error instead of giving a figure.
        if (g.orders->pendingOrders().size() != kPending) state.SkipWithError("the pending list is not complete");
    }
    state.counters["wall_ms"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

// --- the bare loop ---

// A stored row's columns as read, by their types.
struct BareRow {
    std::vector<int64_t> ints;
    std::vector<double> reals;
    std::vector<std::string> texts;
};
// Serves twice: for a modifier as the reply names it, with id and count, and for the stored row,
// whose count stays 0 until a line fills it in.
struct BareModifier {
    int64_t id = 0, count = 0, groupId = 0;
    std::string name;
    double price = 0;
};
struct BareLine {
    BareRow product;  // each line holds its product, as a cart line does
    double count = 0, price = 0, discount = 0;
    std::string note, comboId, comboBatch, orderId, size;
    int64_t sizeId = 0;
    std::vector<BareModifier> modifiers;
};
// Defaults stand for fields the reply leaves out, so an order without guest_count has one guest.
// Product ids with no stored row go to missing, and their lines are not in lines.
struct BareOrder {
    std::string id, type, paymentType, paymentStatus, notes, total, surcharge, deliveryType, name, phone, email, address, zip, deliverTime;
    double discount = 0;
    int64_t guests = 1, table = 0;
    bool tableside = false, uber = false;
    std::vector<BareLine> lines;
    std::vector<int64_t> missing;
    int64_t cents = 0;
};

// Prepared on the store's own connection, so both sides read the same database through the same
// handle.
sqlite3_stmt* prepare(const char* sql) { return bench::prepareBare(g.data->data->store().handle(), sql); }

// Every column of the row by its type; false when there is none.
bool readRow(sqlite3_stmt* st, int64_t id, BareRow& out) {
    sqlite3_bind_int64(st, 1, id);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    if (found) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    out.ints.push_back(sqlite3_column_int64(st, c));
                    break;
                case SQLITE_FLOAT:
                    out.reals.push_back(sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT:
                    // SQLite's text pointer is good only until the statement steps or is reset, so
                    // the bytes are copied here. The explicit length keeps text that holds a zero
                    // byte whole.
                    out.texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                           static_cast<size_t>(sqlite3_column_bytes(st, c)));
                    break;
                default:
                    break;
            }
        }
    }
    // Needed on both outcomes: SQLite refuses to bind a new id to a statement that has been
    // stepped and not reset.
    sqlite3_reset(st);
    return found;
}

namespace od = simdjson::ondemand;

// Null gives an empty text, a string its unescaped content, and anything else its JSON as written:
// 7 gives "7" and true gives "true". Null is tested first, or it would come out as the word null.
std::string textOf(od::value v) {
    if (v.is_null()) return {};
    od::json_type t = v.type();
    if (t == od::json_type::string) return std::string(std::string_view(v.get_string()));
    return std::string(simdjson::to_json_string(v).value());
}
// Takes a number or a number in quotes: 0.5 and "4.50" give 0.5 and 4.5. Text that does not start
// with a number gives 0, as do null and booleans. The string is copied because strtod needs a
// terminating zero, which a view does not promise.
double numberOf(od::value v) {
    od::json_type t = v.type();
    if (t == od::json_type::number) return double(v.get_double());
    if (t == od::json_type::string) return std::strtod(std::string(std::string_view(v.get_string())).c_str(), nullptr);
    return 0;
}
// A quoted number is read up to its first non-digit, so "12.5" gives 12, while an unquoted 12.5 is
// not an integer to simdjson and throws.
int64_t integerOf(od::value v) {
    od::json_type t = v.type();
    if (t == od::json_type::number) return int64_t(v.get_int64());
    if (t == od::json_type::string) return std::strtoll(std::string(std::string_view(v.get_string())).c_str(), nullptr, 10);
    return 0;
}

// What the bare side keeps between its timed reads. The parser is held here so its buffers are
// reused instead of being allocated for each read.
struct Bare {
    std::string reply;  // the pending list's reply as the simulator sends it
    od::parser parser;
    sqlite3_stmt* product = nullptr;
    sqlite3_stmt* modifier = nullptr;
    int modifierName = -1, modifierPrice = -1, modifierGroup = -1;
    size_t orders = 0;
    std::vector<BareOrder> listed;  // the list read last
};
Bare gBare;

// The statements select every column, so positions depend on the table and are looked up by name.
// A missing name ends the program, so callers get a valid index.
int columnNamed(sqlite3_stmt* st, const char* name) {
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        if (std::string_view(sqlite3_column_name(st, c)) == name) return c;
    std::fprintf(stderr, "no column %s\n", name);
    std::exit(1);
}

// Empty when no row has the id. The count is left at 0 for the caller to set from the order.
std::optional<BareModifier> readModifier(int64_t id) {
    sqlite3_stmt* st = gBare.modifier;
    sqlite3_bind_int64(st, 1, id);
    std::optional<BareModifier> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        out.emplace();
        out->id = id;
        out->name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, gBare.modifierName)),
                         static_cast<size_t>(sqlite3_column_bytes(st, gBare.modifierName)));
        out->price = sqlite3_column_double(st, gBare.modifierPrice);
        out->groupId = sqlite3_column_int64(st, gBare.modifierGroup);
    }
    sqlite3_reset(st);
    return out;
}

void bareRead();

// The pending list's reply read into plain orders, each product and modifier read once for the list.
double timedBareRead() {
    // Done on the first call and before the clock is read, so preparing the statements and finding
    // the columns is not timed.
    if (!gBare.product) {
        gBare.product = prepare("SELECT * FROM \"ProductObject\" WHERE \"id\" = ?");
        gBare.modifier = prepare("SELECT * FROM \"ModifiersObject\" WHERE \"id\" = ?");
        gBare.modifierName = columnNamed(gBare.modifier, "modifiersName");
        gBare.modifierPrice = columnNamed(gBare.modifier, "price");
        gBare.modifierGroup = columnNamed(gBare.modifier, "modifiersCategoryId");
    }
    const double cpu = threadCpuSeconds();
    bareRead();
    return threadCpuSeconds() - cpu;
}

// The read itself, in a function of its own so that what it made for the read is freed before the clock is
// read again, and the list it made replaces the one before, freed with it, as the program's list replaces
// its own: the time of both frees counts on both sides.
void bareRead() {
    // Both maps live for one read, so every timing pays for its lookups again: 4,000 lines cost 10
    // product reads and 1 modifier read. An id without a row is kept as an empty optional, so it
    // too is asked for once.
    std::unordered_map<int64_t, std::optional<BareRow>> products;
    std::unordered_map<int64_t, std::optional<BareModifier>> modifiers;
    std::vector<BareOrder> out;
    // simdjson may read a little past the end of its input, so the reply is copied into a padded
    // buffer. The buffer must outlive doc, which walks it as the loops advance.
    simdjson::padded_string text(gBare.reply);
    // On-demand parsing goes forward once, so each value below is consumed where it is met and
    // fields nobody asks for are skipped.
    od::document doc = gBare.parser.iterate(text);
    for (auto entry : doc["data"].get_array()) {
        BareOrder o;
        od::object orderData = entry.get_object()["orderData"].get_object();
        for (auto f : orderData) {
            const std::string_view k = f.unescaped_key();
            od::value v = f.value();
            if (k == "data") {
                for (auto le : v.get_array()) {
                    BareLine l;
                    int64_t productId = 0;
                    for (auto lf : le.get_object()) {
                        const std::string_view lk = lf.unescaped_key();
                        od::value lv = lf.value();
                        // Fields may come in any order, so nothing is looked up until the line's
                        // object has been read. Both discount and dicount fill the discount; the
                        // later one wins.
                        if (lk == "count") l.count = numberOf(lv);
                        else if (lk == "price") l.price = numberOf(lv);
                        else if (lk == "discount" || lk == "dicount") l.discount = numberOf(lv);
                        else if (lk == "product_id") productId = integerOf(lv);
                        else if (lk == "kitchen_note") l.note = textOf(lv);
                        else if (lk == "combo_id") l.comboId = textOf(lv);
                        else if (lk == "comboBatch") l.comboBatch = textOf(lv);
                        else if (lk == "orderId") l.orderId = textOf(lv);
                        else if (lk == "size") {
                            for (auto se : lv.get_array()) {
                                for (auto sf : se.get_object()) {
                                    const std::string_view sk = sf.unescaped_key();
                                    if (sk == "id") l.sizeId = integerOf(sf.value());
                                    else if (sk == "size_name") l.size = textOf(sf.value());
                                }
                                // The first size is the one taken; simdjson skips the rest of the
                                // array when the outer loop moves on.
                                break;
                            }
                        } else if (lk == "modifiers") {
                            for (auto me : lv.get_array()) {
                                BareModifier m;
                                for (auto mf : me.get_object()) {
                                    const std::string_view mk = mf.unescaped_key();
                                    if (mk == "count") m.count = integerOf(mf.value());
                                    else if (mk == "addOnId") m.id = integerOf(mf.value());
                                }
                                auto known = modifiers.find(m.id);
                                if (known == modifiers.end()) {
                                    known = modifiers.emplace(m.id, readModifier(m.id)).first;
                                }
                                // A modifier that is not stored is dropped from the line without a
                                // record, unlike a product, whose id is kept in missing.
                                if (!known->second) continue;
                                // A copy, because the cached entry serves later lines too. Name,
                                // price and group come from the store, the count from the reply.
                                BareModifier chosen = *known->second;
                                chosen.count = m.count;
                                l.modifiers.push_back(std::move(chosen));
                            }
                        }
                    }
                    auto known = products.find(productId);
                    if (known == products.end()) {
                        BareRow row;
                        std::optional<BareRow> read;
                        if (readRow(gBare.product, productId, row)) read = std::move(row);
                        known = products.emplace(productId, std::move(read)).first;
                    }
                    // The whole line goes, its modifiers with it, and adds nothing to cents.
                    if (!known->second) {
                        o.missing.push_back(productId);
                        continue;
                    }
                    l.product = *known->second;
                    // Rounded to whole cents for each line and each modifier, so no fractions
                    // build up in the sum. A line of 2 at 4.50 without discount gives 900, and its
                    // one modifier at 0.5 adds 50. This must come before the line is moved into
                    // the order.
                    o.cents += std::llround(l.price * (1 - l.discount / 100) * l.count * 100);
                    for (const auto& m : l.modifiers) o.cents += std::llround(m.price * static_cast<double>(m.count) * 100);
                    o.lines.push_back(std::move(l));
                }
            } else if (k == "notes") o.notes = textOf(v);
            else if (k == "discount") o.discount = numberOf(v);
            else if (k == "order_type") o.type = textOf(v);
            else if (k == "payment_type") o.paymentType = textOf(v);
            else if (k == "payment_status") o.paymentStatus = textOf(v);
            else if (k == "online_order_id") o.id = textOf(v);
            else if (k == "customer_name") o.name = textOf(v);
            else if (k == "customer_phone") o.phone = textOf(v);
            else if (k == "customer_email") o.email = textOf(v);
            else if (k == "customer_address") o.address = textOf(v);
            else if (k == "customer_zipcode") o.zip = textOf(v);
            else if (k == "delivery_type") o.deliveryType = textOf(v);
            else if (k == "deliver_time") o.deliverTime = textOf(v);
            else if (k == "total") o.total = textOf(v);
            else if (k == "surcharge") o.surcharge = textOf(v);
            else if (k == "is_tableside") o.tableside = v.type() == od::json_type::boolean && bool(v.get_bool());
            else if (k == "guest_count") o.guests = integerOf(v);
            else if (k == "table_id") o.table = integerOf(v);
            else if (k == "uber_order") o.uber = v.type() == od::json_type::boolean && bool(v.get_bool());
        }
        out.push_back(std::move(o));
    }
    // Counted before the move below, which leaves out without its orders.
    gBare.orders = out.size();
    benchmark::DoNotOptimize(out.data());
    gBare.listed = std::move(out);
}

double timedPendingList() {
    const double cpu = threadCpuSeconds();
    run([]() -> QCoro::Task<bool> {
        co_await g.orders->loadData();
        co_return true;
    }());
    return threadCpuSeconds() - cpu;
}

// Filled by the benchmark and printed by main once all benchmarks have run.
bench::InTurns gPendingBesideBare;

void BM_PendingBesideBareRead(benchmark::State& state) {
    publishPending();
    // The reply the pending list gets, as the simulator writes it.
    onSim([]() {
        // The controller is used from the simulator's thread here, while the UI thread is blocked
        // in onSim, so the two do not touch it at once.
        auto [from, to] = g.orders->today();
        sim::BackofficeSim::Request r;
        r.method = QStringLiteral("GET");
        r.path = QStringLiteral("/api/get_online_list");
        r.query.addQueryItem(QStringLiteral("status"), QStringLiteral("PENDING"));
        r.query.addQueryItem(QStringLiteral("from_date"), OnlineOrderService::wireDate(from));
        r.query.addQueryItem(QStringLiteral("to_date"), OnlineOrderService::wireDate(to));
        // The handler is called directly, without a socket, so the bare side's timing holds no
        // network work.
        const QByteArray body = g.sim->handler(QStringLiteral("GET"), QStringLiteral("/api/get_online_list"))(r).body;
        gBare.reply.assign(body.constData(), static_cast<size_t>(body.size()));
    });
    bench::timeInTurns(state, gPendingBesideBare, timedPendingList, timedBareRead);
    // Looks at the last list of each side, once all the turns are over.
    if (g.orders->pendingOrders().size() != kPending || gBare.orders != kPending) state.SkipWithError("a pending list is not complete");
}

}  // namespace

int main(int argc, char** argv) {
    // As the program starts: both sides of each comparison run in this process alike.
    keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    qputenv("VORN_LOOPBACK_ONLY", "1");
    QThread simThread;
    simThread.start();
    // Made without a parent and moved by the thread that owns it, as Qt requires. From then on,
    // calls queued to it run in simThread's event loop.
    QObject context;
    context.moveToThread(&simThread);
    g.simContext = &context;
    quint16 port = 0;
    onSim([&port]() {
        g.sim = new sim::BackofficeSim();
        // Port 0 asks the system for any free one. The server address can be set only after this,
        // once the port is known.
        port = g.sim->listen(0);
    });
    if (!port) return 1;
    qputenv("VORN_SERVER", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());

    bench::DataWorld world("7", "online.db", 3600 * 1000);
    world.pref->set(key::USER_ID, "42");
    std::vector<ProductObject> products;
    // The ids orderData uses. Without these rows the bare read would put every line in missing,
    // and the comparison would lose its line work.
    for (int p = 1; p <= 10; ++p) {
        ProductObject o;
        o.id = p;
        o.name = "Product " + std::to_string(p);
        o.salePrice = 4.5;
        products.push_back(o);
    }
    if (!world.data->store().putAll(products)) return 1;
    ModifiersObject extra;
    extra.id = 1;
    extra.modifiersName = "Extra";
    extra.price = 0.5;
    if (!world.data->store().put(extra)) return 1;

    // The service, helper and controller are built on world's members, so they are declared after
    // it and destroyed before it.
    OnlineOrderService office(*world.pref, world.clock, nullptr);
    OnlineOrderHelper::Services s{*world.data, *world.pref, world.clock, office, nullptr, {}, {}, {}, {}, {}};
    // Counts the hand-over in place of a printer. It must be set before s is moved into the
    // helper.
    s.printKitchen = [](const std::string&) { ++g.handedToKitchen; };
    OnlineOrderHelper helper(std::move(s));
    OnlineOrderController orders(*world.data, *world.pref, world.clock, office, helper);
    g.data = &world;
    g.office = &office;
    g.helper = &helper;
    g.orders = &orders;

    benchmark::Initialize(&argc, argv);
    // Manual time makes the library use the CPU seconds each iteration reports. The iterations are
    // fixed, so a full run accepts 50 x 5 = 250 orders.
    benchmark::RegisterBenchmark("accept a pushed order of 20 lines (UI thread CPU)", BM_AcceptPushed20Lines)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("list 200 pending orders of 20 lines (UI thread CPU)", BM_Pending200)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("list 200 pending orders in turns with a bare read (UI thread CPU)", BM_PendingBesideBareRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RunSpecifiedBenchmarks();
    gPendingBesideBare.printOursOverBare("200 pending online orders listed, beside the bare read");
    std::printf("kitchen prints handed off: %d\n", g.handedToKitchen);
    benchmark::Shutdown();
    // Deleted on the thread that made it, and before quit: a blocking call to a thread whose event
    // loop has ended would wait forever.
    onSim([]() { delete g.sim; });
    simThread.quit();
    // A QThread must have finished before it is destroyed, and context, which lives in it, is
    // destroyed on this thread when main returns.
    simThread.wait();
    return 0;
}
