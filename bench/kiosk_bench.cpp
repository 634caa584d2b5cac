// The kiosk on a large menu: the menu page's load over 5,000 products in 40 categories and 300 combos, and
// one whole order headless, from the tile tap to the stored ticket handed to the printers, with the pages
// and the printers as recording ports (their timed overlays answer at once, so the fixed waits are not in
// the figure).
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "DataWorld.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboGroupProductObject.h"
#include "deals/ComboObject.h"
#include "kiosk/KioskCartState.h"
#include "kiosk/KioskMenuState.h"
#include "kiosk/SelfkioskController.h"
#include "store/Store.h"
#include "terminals/TimerSource.h"

using namespace vorn;

namespace {

constexpr int kProducts = 5000;
constexpr int kCategories = 40;
constexpr int kCombos = 300;

// The kiosk's pages as a customer who takes the first answer: a product set up with one unit, the
// counter as payment, no coupon, no suggestion.
class RecordingKiosk : public KioskScreens, public KioskServices {
public:
    QCoro::Task<std::optional<std::string>> pagerNumber() override { co_return std::nullopt; }
    void openMenu(KioskContext) override {}
    QCoro::Task<std::optional<ComboBundleResult>> comboOffer(std::vector<ComboObject>) override { co_return std::nullopt; }
    QCoro::Task<std::optional<ProductObject>> productPage(ProductObject p, bool, std::optional<ComboGroupCart>) override {
        p.count = 1;
        co_return p;
    }
    QCoro::Task<std::optional<std::vector<ComboGroupCart>>> comboPage(ComboObject, bool) override { co_return std::nullopt; }
    QCoro::Task<std::optional<coupon::CouponData>> couponDialog(std::vector<coupon::CouponData>) override { co_return std::nullopt; }
    QCoro::Task<void> disclaimer(std::string, std::string) override { co_return; }
    QCoro::Task<std::optional<std::vector<OrderModel>>> suggestions(std::vector<OrderModel>) override {
        co_return std::vector<OrderModel>{};
    }
    QCoro::Task<int> paymentChoice() override { co_return 2; }
    QCoro::Task<void> overlay(KioskOverlay, std::string) override { co_return; }
    void orderPlaced(std::string, TicketsObject) override { ++placed; }
    void backToLanding() override {}
    QCoro::Task<std::optional<std::vector<coupon::CouponData>>> coupons() override { co_return std::nullopt; }
    QCoro::Task<bool> qrPayment(std::string) override { co_return false; }
    void printReceipt(TicketsObject) override { ++receipts; }
    void printKitchen(std::string) override { ++kitchen; }
    void notify(std::string, Json) override {}
    int placed = 0, receipts = 0, kitchen = 0;
};

// Timers nobody fires: the menu's repaint never falls due within a measurement.
class IdleTimers : public TimerSource {
public:
    Handle start(std::chrono::milliseconds, std::function<void()>) override { return ++next_; }
    void cancel(Handle) override {}

private:
    Handle next_ = 0;
};

struct World {
    bench::DataWorld data{"7", "kiosk.db"};
    SelfkioskController kiosk{*data.data, *data.pref};
    RecordingKiosk screens;
    IdleTimers timers;
};
World* gWorld = nullptr;

void fill(World& w) {
    store::Store& db = w.data.data->store();
    std::vector<CategoryObject> categories;
    for (int c = 1; c <= kCategories; ++c) {
        CategoryObject cat;
        cat.id = cat.catId = c;
        cat.catName = "Category " + std::to_string(c);
        cat.position = c;
        cat.hideFromMenu = 0;
        categories.push_back(cat);
    }
    (void)db.putAllLocal(categories);
    std::vector<ProductObject> products;
    for (int i = 1; i <= kProducts; ++i) {
        ProductObject p;
        p.id = i;
        p.name = "Product " + std::to_string(i);
        p.categoryId = 1 + i % kCategories;
        p.salePrice = 2.5 + i % 17;
        p.isDelete = 0;
        p.isHidden = 0;
        p.is_inactive = 0;
        products.push_back(std::move(p));
    }
    (void)db.putAllLocal(products);
    std::vector<ComboCategoryGroupingObject> tabs;
    for (int t = 1; t <= 6; ++t) {
        ComboCategoryGroupingObject g;
        g.id = t;
        g.catName = "Deals " + std::to_string(t);
        g.position = 7 - t;
        tabs.push_back(g);
    }
    (void)db.putAllLocal(tabs);
    std::vector<ComboObject> combos;
    std::vector<ComboGroupObject> groups;
    std::vector<ComboGroupProductObject> rows;
    for (int c = 1; c <= kCombos; ++c) {
        ComboObject combo;
        combo.comboId = c;
        combo.comboName = "Combo " + std::to_string(c);
        combo.comboPrice = 9.5;
        combo.isActive = 1;
        combo.combo_cat_id = 1 + c % 6;
        combos.push_back(combo);
        for (int g = 0; g < 3; ++g) {
            ComboGroupObject group;
            group.id = c * 10 + g;
            group.comboId = c;
            group.groupName = "Group " + std::to_string(g);
            group.min = g == 2 ? 0 : 1;
            group.max = 1;
            groups.push_back(group);
            for (int k = 0; k < 4; ++k) {
                ComboGroupProductObject row;
                row.id = static_cast<int64_t>(rows.size()) + 1;
                row.groupId = group.id;
                row.productId = 1 + (c * 7 + g * 3 + k) % kProducts;
                rows.push_back(row);
            }
        }
    }
    (void)db.putAllLocal(combos);
    (void)db.putAllLocal(groups);
    (void)db.putAllLocal(rows);
}

KioskMenuState::Services menuServices(World& w) { return {*w.data.data, w.kiosk, w.screens, *w.data.pref, w.data.clock, w.timers, {}}; }

void BM_LoadData(benchmark::State& state) {
    KioskMenuState menu(menuServices(*gWorld), KioskContext{});
    for (auto _ : state) {
        menu.loadData();
        benchmark::DoNotOptimize(menu.products().size());
    }
    state.counters["products"] = static_cast<double>(menu.products().size());
    state.counters["combos"] = static_cast<double>(menu.combos().size());
    state.counters["categories"] = static_cast<double>(menu.categories().size());
}

// A tap on a product tile, the cart page, "Proceed to Pay" at the counter: stored and handed to the printers.
void BM_OneOrder(benchmark::State& state) {
    World& w = *gWorld;
    ProductObject tapped = *w.data.data->menu().getFoodById(42);
    w.screens.placed = w.screens.receipts = w.screens.kitchen = 0;
    int64_t n = 0;
    for (auto _ : state) {
        KioskMenuState menu(menuServices(w), KioskContext{});
        QCoro::waitFor(menu.productTap(tapped));
        KioskCheckout::Services checkout{*w.data.data, w.screens,    w.screens,  w.data.dialogs,
                                         *w.data.pref, w.data.clock, w.data.ids, nullptr};
        KioskCartState cart({checkout, w.kiosk, w.timers, {}, {}}, menu.cart(), menu.context());
        cart.start();
        QCoro::waitFor(cart.pay());
        ++n;
    }
    if (w.screens.placed != n || w.screens.receipts != n || w.screens.kitchen != n) state.SkipWithError("an order was not placed");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    World world;
    gWorld = &world;
    fill(world);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("kiosk loadData: 5,000 products, 40 categories, 300 combos", BM_LoadData)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("kiosk order: tile tap to stored ticket and prints", BM_OneOrder)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
