// Online orders against the simulator, which answers from a thread of its own so its work is not the
// program's: the acceptance of a pushed order of 20 lines (fetched by id, read, stored, handed to the
// kitchen print, the status posted) and the pending list of 200 orders read into unsaved tickets. The
// figure is the UI thread's own CPU time; the wall-clock time, loopback waits included, is a counter.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <memory>

#include "BackofficeSim.h"
#include "DataWorld.h"
#include "base/BaseSettings.h"
#include "catalogue/ProductObject.h"
#include "online/OnlineOrderController.h"
#include "online/OnlineOrderHelper.h"
#include "online/OnlineOrderService.h"
#include "store/Store.h"

using namespace vorn;

namespace {

constexpr int kLines = 20;
constexpr int kPending = 200;

struct World {
    bench::DataWorld* data = nullptr;
    OnlineOrderService* office = nullptr;
    OnlineOrderHelper* helper = nullptr;
    OnlineOrderController* orders = nullptr;
    sim::BackofficeSim* sim = nullptr;
    QObject* simContext = nullptr;
    int handedToKitchen = 0;
    int64_t next = 0;
};
World g;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs on the simulator's thread and waits for it.
template <class F>
void onSim(F f) {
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

template <class T>
T run(QCoro::Task<T> task) {
    std::optional<T> out;
    auto body = [&]() -> QCoro::Task<void> { out.emplace(co_await std::move(task)); };
    auto t = body();
    while (!out) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return std::move(*out);
}

void BM_AcceptPushed20Lines(benchmark::State& state) {
    double wall = 0;
    for (auto _ : state) {
        const std::string id = "OOT" + std::to_string(++g.next);
        onSim([id]() { g.sim->upsert(QStringLiteral("online_orders"), Json::array({listed(id, "PENDING")}), "order_id"); });
        QElapsedTimer w;
        w.start();
        const double cpu = threadCpuSeconds();
        Acceptance a = run(g.helper->acceptPushed(id, false));
        state.SetIterationTime(threadCpuSeconds() - cpu);
        wall += static_cast<double>(w.nsecsElapsed()) / 1e6;
        if (a.kind != Acceptance::Kind::Accepted) state.SkipWithError(a.reason.c_str());
    }
    state.counters["wall_ms"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

void BM_Pending200(benchmark::State& state) {
    // 200 orders of 20 lines waiting at the back office; the ones accepted above are pending no more.
    onSim([]() {
        Json list = Json::array();
        for (int i = 0; i < kPending; ++i) list.push_back(listed("OOTP" + std::to_string(i), "PENDING"));
        g.sim->upsert(QStringLiteral("online_orders"), list, "order_id");
    });
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer w;
        w.start();
        const double cpu = threadCpuSeconds();
        run([]() -> QCoro::Task<bool> {
            co_await g.orders->loadData();
            co_return true;
        }());
        state.SetIterationTime(threadCpuSeconds() - cpu);
        wall += static_cast<double>(w.nsecsElapsed()) / 1e6;
        if (g.orders->pendingOrders().size() != kPending) state.SkipWithError("the pending list is not complete");
    }
    state.counters["wall_ms"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("VORN_LOOPBACK_ONLY", "1");
    QThread simThread;
    simThread.start();
    QObject context;
    context.moveToThread(&simThread);
    g.simContext = &context;
    quint16 port = 0;
    onSim([&port]() {
        g.sim = new sim::BackofficeSim();
        port = g.sim->listen(0);
    });
    if (!port) return 1;
    qputenv("VORN_SERVER", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());

    bench::DataWorld world("7", "online.db", 3600 * 1000);
    world.pref->set(key::USER_ID, "42");
    std::vector<ProductObject> products;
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

    OnlineOrderService office(*world.pref, world.clock, nullptr);
    OnlineOrderHelper::Services s{*world.data, *world.pref, world.clock, office, nullptr, {}, {}, {}, {}, {}};
    s.printKitchen = [](const std::string&) { ++g.handedToKitchen; };
    OnlineOrderHelper helper(std::move(s));
    OnlineOrderController orders(*world.data, *world.pref, world.clock, office, helper);
    g.data = &world;
    g.office = &office;
    g.helper = &helper;
    g.orders = &orders;

    benchmark::Initialize(&argc, argv);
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
    benchmark::RunSpecifiedBenchmarks();
    std::printf("kitchen prints handed off: %d\n", g.handedToKitchen);
    benchmark::Shutdown();
    onSim([]() { delete g.sim; });
    simThread.quit();
    simThread.wait();
    return 0;
}
