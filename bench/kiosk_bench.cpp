// The kiosk on a large menu: the menu page's load over 5,000 products in 40 categories and 300 combos; one
// whole order headless, from the tile tap to the stored ticket handed to the printers, with the pages and
// the printers as recording ports (their timed overlays answer at once, so the fixed waits are not in the
// figure); a search keystroke on the menu page's widget, its two queries and its grid rebuilt; and 1,000
// visits through the navigator with the menu page shown and dropped as the window does it.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <unistd.h>

#include "DataWorld.h"
#include "catalogue/CategoryObject.h"
#include "catalogue/ProductObject.h"
#include "deals/ComboCategoryGroupingObject.h"
#include "deals/ComboGroupObject.h"
#include "deals/ComboGroupProductObject.h"
#include "deals/ComboObject.h"
#include "catalogue/ProductTagObject.h"
#include "kiosk/IdleReturn.h"
#include "kiosk/KioskCartState.h"
#include "kiosk/KioskMenuState.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/SelfkioskController.h"
#include "kiosk/ui/KioskBroker.h"
#include "kiosk/ui/KioskUi.h"
#include "kiosk/ui/MenuPage.h"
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
    void orderPlaced(std::string, TicketsObject) override {
        ++placed;
        if (nav) nav->replace(routes::kKioskOrderPlaced);
    }
    void backToLanding() override {
        while (nav && nav->depth() > 1 && nav->currentName() != routes::kKiosk) nav->pop();
    }
    QCoro::Task<std::optional<std::vector<coupon::CouponData>>> coupons() override { co_return std::nullopt; }
    QCoro::Task<bool> qrPayment(std::string) override { co_return false; }
    void printReceipt(TicketsObject) override { ++receipts; }
    void printKitchen(std::string) override { ++kitchen; }
    void notify(std::string, Json) override {}
    int placed = 0, receipts = 0, kitchen = 0;
    // The visits' navigator; the other benchmarks open no routes.
    Navigator* nav = nullptr;
};

// Timers nobody fires: the menu's repaint never falls due within a measurement.
class IdleTimers : public TimerSource {
public:
    Handle start(std::chrono::milliseconds, std::function<void()>) override { return ++next_; }
    void cancel(Handle) override {}

private:
    Handle next_ = 0;
};

// Timers the visits fire by hand: the idle return's countdown ends when the visit says so.
class HandTimers : public TimerSource {
public:
    Handle start(std::chrono::milliseconds, std::function<void()> fire) override {
        pending_[++next_] = std::move(fire);
        return next_;
    }
    void cancel(Handle h) override { pending_.erase(h); }
    void fireAll() {
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& [h, f] : due) f();
    }

private:
    Handle next_ = 0;
    std::map<Handle, std::function<void()>> pending_;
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
    // Every fifth product carries two tags, so the grid has tags to read.
    std::vector<ProductTagObject> tags;
    for (int i = 5; i <= kProducts; i += 5)
        for (const char* t : {"vegan", "new"}) {
            ProductTagObject tag;
            tag.id = static_cast<int64_t>(tags.size()) + 1;
            tag.productId = std::to_string(i);
            tag.tag = t;
            tags.push_back(tag);
        }
    (void)db.putAllLocal(tags);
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

// The menu page's widget over the world's services, as the window shows it.
KioskUiServices uiServices(World& w, TimerSource& timers) {
    return KioskUiServices{.nav = w.data.nav,
                           .dialogs = w.data.dialogs,
                           .pref = *w.data.pref,
                           .clock = w.data.clock,
                           .timers = timers,
                           .data = *w.data.data,
                           .kiosk = w.kiosk,
                           .screens = w.screens,
                           .landing = {},
                           .menu = [&w, &timers]() -> KioskMenuState::Services {
                               return {*w.data.data, w.kiosk, w.screens, *w.data.pref, w.data.clock, timers, {}};
                           },
                           .cart = {},
                           .lastMenuContext = {},
                           .online = {},
                           .images = {},
                           .staffGate = {},
                           .fullSync = {},
                           .kioskEnabled = {},
                           .bypassProductModification = {},
                           .installHosts = {},
                           .settingsRoute = {}};
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// One keystroke in the menu's search field: the text changes, the combos and products are searched, the
// product tags read once, the grid rebuilt with its first screens of tiles, and the page laid out and drawn.
// The texts type "product 42" and "combo 1" and take them back, letter by letter, so both short texts that
// match thousands and longer ones that match a few are in the figure.
void BM_SearchKeystroke(benchmark::State& state) {
    World& w = *gWorld;
    KioskUiServices services = uiServices(w, w.timers);
    auto broker = std::make_shared<ui::kiosk::KioskBroker>();
    RouteEntry e;
    e.id = 1;
    e.name = routes::kKioskMenu;
    e.args = Json::object();
    ui::kiosk::MenuPage page(services, broker, e);
    page.resize(1366, 768);
    page.show();
    QCoreApplication::processEvents();
    std::vector<QString> texts;
    for (const QString& word : {QStringLiteral("product 42"), QStringLiteral("combo 1")}) {
        for (int n = 1; n <= word.size(); ++n) texts.push_back(word.left(n));
        for (int n = word.size() - 1; n >= 0; --n) texts.push_back(word.left(n));
    }
    std::vector<double> ms;
    size_t i = 0;
    int64_t tiles = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        page.searchField()->setText(texts[i++ % texts.size()]);
        QCoreApplication::processEvents();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        tiles += page.grid()->made();
    }
    state.counters["p50_ms"] = percentile(ms, 0.50);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["tiles_made"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}

int64_t residentKb() {
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The window's part in a visit: the menu page's widget made when its route is shown and deleted when it
// goes, as the root window does with every page.
class MenuHost : public RouteHost {
public:
    explicit MenuHost(KioskUiServices& services) : services_(services) {}
    void routeShown(const RouteEntry& e) override {
        if (e.name == routes::kKioskMenu) {
            auto* page = new ui::kiosk::MenuPage(services_, broker_, e);
            page->resize(1366, 768);
            pages_[e.id] = page;
        }
    }
    void routeRemoved(const RouteEntry& e) override {
        auto it = pages_.find(e.id);
        if (it == pages_.end()) return;
        it->second->hide();
        it->second->deleteLater();
        pages_.erase(it);
    }
    ui::kiosk::MenuPage* menu() const { return pages_.empty() ? nullptr : pages_.rbegin()->second; }

private:
    KioskUiServices& services_;
    std::shared_ptr<ui::kiosk::KioskBroker> broker_ = std::make_shared<ui::kiosk::KioskBroker>();
    std::map<int, ui::kiosk::MenuPage*> pages_;
};

// 1,000 visits from the landing page, in turn ordered (a product, the cart, paid at the counter, the
// order-placed page), cancelled (a product, then Cancel and Yes), left idle (a product, then the idle
// return) and ended with Home: after every visit the navigator must hold the landing page alone; the
// resident memory is read after the first 100 visits and after the last.
void BM_Visits(benchmark::State& state) {
    World& w = *gWorld;
    HandTimers timers;
    KioskUiServices services = uiServices(w, timers);
    MenuHost host(services);
    Navigator& nav = w.data.nav;
    nav.setHost(&host);
    w.screens.nav = &nav;
    nav.replaceAll(routes::kKiosk);
    ProductObject tapped = *w.data.data->menu().getFoodById(42);
    int maxDepth = 0;
    int64_t rssAfter100 = 0, rssEnd = 0;
    for (auto _ : state) {
        for (int visit = 0; visit < 1000; ++visit) {
            nav.open(routes::kKioskMenu, Json{{"orderType", "kiosk_takeout"}});
            ui::kiosk::MenuPage* menu = host.menu();
            if (!menu) {
                state.SkipWithError("the menu page was not made");
                return;
            }
            KioskMenuState& m = menu->state();
            QCoro::waitFor(m.productTap(tapped));
            maxDepth = std::max(maxDepth, nav.depth());
            switch (visit % 4) {
                case 0: {  // ordered
                    nav.open(routes::kKioskCart);
                    KioskCheckout::Services checkout{*w.data.data, w.screens,    w.screens,  w.data.dialogs,
                                                     *w.data.pref, w.data.clock, w.data.ids, nullptr};
                    KioskCartState cart({checkout, w.kiosk, timers, {}, {}}, m.cart(), m.context());
                    cart.start();
                    maxDepth = std::max(maxDepth, nav.depth());
                    QCoro::waitFor(cart.pay());
                    w.screens.backToLanding();
                    break;
                }
                case 1:  // cancelled
                    m.cancelOrder();
                    w.screens.backToLanding();
                    break;
                case 2: {  // left idle
                    const int id = nav.currentId();
                    IdleReturn idle(
                        {*w.data.pref, timers, [&nav, id]() { return nav.currentId() == id; }, [&w]() { w.screens.backToLanding(); }});
                    idle.reset();
                    timers.fireAll();
                    break;
                }
                default:  // Home
                    w.screens.backToLanding();
            }
            timers.fireAll();
            // The event loop's turn between two customers: what the pages posted, then the pages gone.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (nav.depth() != 1 || nav.currentName() != routes::kKiosk) {
                state.SkipWithError("a visit did not end on the landing page");
                return;
            }
            if (visit == 99) rssAfter100 = residentKb();
        }
        rssEnd = residentKb();
    }
    nav.setHost(nullptr);
    w.screens.nav = nullptr;
    state.counters["max_depth"] = maxDepth;
    state.counters["rss_after_100_MB"] = static_cast<double>(rssAfter100) / 1024.0;
    state.counters["rss_after_1000_MB"] = static_cast<double>(rssEnd) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    benchmark::RegisterBenchmark("kiosk search keystroke: both queries and the grid rebuilt", BM_SearchKeystroke)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("kiosk 1,000 visits: ordered, cancelled, left idle, Home", BM_Visits)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
