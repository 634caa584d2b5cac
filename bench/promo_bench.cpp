// Line edits and promotions on the order screen: a product tap into a 50-line cart while the venue has 200
// promotions of 3 rules each (the matching runs on every tap; none of them is met, so no choice opens), the
// matching alone, and the price change of a sent line stored and relayed, on a database that holds 100,000
// settled tickets (synchronous=FULL, as the till runs).
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "OrderWorld.h"
#include "deals/PromotionEngine.h"
#include "deals/PromotionRulesObject.h"
#include "deals/PromotionsObject.h"

using namespace vorn;

namespace {

constexpr int kTickets = 100000;
constexpr int kPromotions = 200;
constexpr int kCartLines = 50;

// Points at the world that lives in main, as the registered functions receive only the benchmark
// state. It is set before any of them runs and holds for as long as main is running.
bench::World* gWorld = nullptr;

// 200 promotions of the seven kinds, each with 3 rules over the menu's products, asking more units than a
// tapped line holds.
void fillPromotions(store::Store& db) {
    const char* kinds[] = {promoType::FIXED_DISCOUNT,   promoType::PERCENTAGE_DISCOUNT,      promoType::COMBO_OFF,
                           promoType::GROUPED_DISCOUNT, promoType::GROUP_SELECT_FIXED_PRICE, promoType::COMBO_FREE,
                           promoType::BUY_N_GET_M_FREE};
    std::vector<PromotionsObject> promos;
    std::vector<PromotionRulesObject> rules;
    int64_t ruleId = 1;
    for (int64_t id = 1; id <= kPromotions; ++id) {
        PromotionsObject p;
        p.id = id;
        p.promoName = "Deal " + std::to_string(id);
        // The remainder picks the kind in turn: promotion 1 takes index 1, and promotion 7 wraps
        // round to index 0.
        p.promoType = kinds[id % 7];
        // The clause's form depends on the kind: an object with count and price for the group
        // price, a list of products for the two free-item kinds, and a plain number for the other
        // four.
        p.ruleClause = p.promoType == promoType::GROUP_SELECT_FIXED_PRICE ? R"({"count": 9, "price": 10})"
                       : (p.promoType == promoType::COMBO_FREE || p.promoType == promoType::BUY_N_GET_M_FREE)
                           ? R"([{"productid": "1", "quantity": 1}])"
                           : "2";
        promos.push_back(p);
        for (int k = 0; k < 3; ++k) {
            PromotionRulesObject r;
            r.id = ruleId++;
            r.promoId = id;
            // Keeps the products within 1 to 400. Promotion 1 starts at product 4, and its first
            // rule lists "4,6"; product 399 wraps to "399,1".
            const int64_t product = 1 + (id * 3 + k) % 400;
            r.productId = product;
            r.productIds = std::to_string(product) + "," + std::to_string(1 + (product + 1) % 400);
            r.quantity = 5;
            rules.push_back(r);
        }
    }
    // Ends the program if either list cannot be stored, since timings over missing promotions
    // would mean nothing.
    if (!db.putAllLocal(promos) || !db.putAllLocal(rules)) std::exit(1);
}

OrderParams freeTable() {
    OrderParams p = OrderParams::newTicket("dining", false);
    p.tableId = 3;
    p.guest = 2;
    return p;
}

// Fills the cart through the same call as a tap, waiting for each to finish. The product ids run
// from 1 to 344 in steps of seven, so the fifty lines are all of different products.
std::unique_ptr<OrderSession> cartOf50() {
    auto s = std::make_unique<OrderSession>(gWorld->services(), freeTable());
    s->start();
    for (int i = 0; i < kCartLines; ++i) {
        ProductObject p = gWorld->data->store().get<ProductObject>(1 + i * 7 % 400).value();
        QCoro::waitFor(s->addNewOrder(p));
    }
    return s;
}

void BM_TapWithMatching(benchmark::State& state) {
    auto s = cartOf50();
    // Product 13 is not among those cartOf50 adds, so the tap meets no line of its own product.
    const ProductObject p = gWorld->data->store().get<ProductObject>(13).value();
    for (auto _ : state) {
        QCoro::waitFor(s->addNewOrder(p));
        // Taking the line out again is not timed, and it brings the cart back to 50 lines so that
        // each tap meets the same size. The id is copied first because the line it belongs to is
        // about to be removed.
        state.PauseTiming();
        const std::string id = *s->unorderedList().back().id;
        s->removeOrder(id);
        if (s->unorderedList().size() != kCartLines) state.SkipWithError("the cart changed size");
        state.ResumeTiming();
    }
}

void BM_MatchingAlone(benchmark::State& state) {
    auto s = cartOf50();
    // A copy of the last line is matched again and again; nothing is added, so the cart stays as
    // it is.
    const OrderModel line = s->unorderedList().back();
    for (auto _ : state) {
        QCoro::waitFor(s->newOrderPromotionMatch(line));
        if (s->matchingPromotions()) state.SkipWithError("a promotion was offered");
    }
}

void BM_FirstMatchingAfterADownload(benchmark::State& state) {
    for (auto _ : state) {
        // Loads from the store in each pass, so this is the full cost that the cached matching
        // does not pay.
        deals::PromotionSet set = deals::PromotionSet::load(gWorld->data->store());
        benchmark::DoNotOptimize(set.promotions().size());
    }
}

void BM_SentLinePrice(benchmark::State& state) {
    bench::World& w = *gWorld;
    // The library may call this function several times to settle the iteration count, and each
    // call sends the same three products. Moving the clock on keeps a later send from passing for
    // a repeat of the one before.
    w.clock.advance(2000);
    OrderSession s(w.services(), freeTable());
    s.start();
    for (int64_t id : {4, 1, 2}) {
        ProductObject p = w.data->store().get<ProductObject>(id).value();
        QCoro::waitFor(s.addNewOrder(p));
    }
    QCoro::waitFor(s.send());
    const std::vector<OrderModel> sent = w.data->tickets().getTickets(s.currentTicketId().value_or(""));
    if (sent.empty()) {
        state.SkipWithError("nothing was sent");
        return;
    }
    const std::optional<std::string> id = sent.front().id;
    double price = 4;
    for (auto _ : state) {
        // Rises in each pass (4.05, 4.10 and so on), so there is always a changed value to store.
        price += 0.05;
        if (!w.data->updates().changePrice(id, price)) state.SkipWithError("the price was not stored");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::World w;
    gWorld = &w;
    if (!w.open(QStringLiteral("promo-bench.db"))) return 1;
    bench::fill(w.data->store(), w.clock.nowMs(), kTickets);
    fillPromotions(w.data->store());
    // Set after the bulk filling and before any benchmark, so the measured writes run under it
    // whatever the store was opened with. The setting belongs to this connection.
    sqlite3_exec(w.data->store().handle(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);

    benchmark::Initialize(&argc, argv);
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("tap into a 50-line cart, 200 promotions x 3 rules matched", BM_TapWithMatching)->Unit(ms);
    benchmark::RegisterBenchmark("the matching alone, rules cached", BM_MatchingAlone)->Unit(ms);
    benchmark::RegisterBenchmark("reading the 200 promotions and 600 rules (after a download)", BM_FirstMatchingAfterADownload)->Unit(ms);
    benchmark::RegisterBenchmark("sent line's price stored and relayed", BM_SentLinePrice)->Unit(ms);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
