// The order screen's two redraws that must fit in a frame: the product grid of a category of 500
// products while the cart holds 50 lines (the tiles' counts, tag prices and the visible tiles painted),
// and the cart list of a 200-line ticket rebuilt from its lines (rows built, laid out and painted), both
// at the product and cart panes' sizes of a 1366x768 window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "order/ui/CartListView.h"
#include "shared/ui/CartRows.h"
#include "shared/ui/OrderFormat.h"
#include "order/ui/ProductGridView.h"
#include "order/ui/ProductTiles.h"

using namespace vorn;
using namespace vorn::ui;

namespace {

// Everything follows from the index, so each run gets the same menu: ids count up from 1000,
// prices cycle through twenty steps from 3.5 to 13.0, and each seventh name (0, 7, 14) is longer
// than the rest.
std::vector<ProductObject> products(int n) {
    std::vector<ProductObject> out;
    const char* colours[] = {"#6d4c41", "#00897b", "#303030", "#ef6c00", "#5e35b1"};
    for (int i = 0; i < n; ++i) {
        ProductObject p;
        p.id = 1000 + i;
        p.name = "Product number " + std::to_string(i) + (i % 7 == 0 ? " with a rather long name to wrap" : "");
        p.salePrice = 3.5 + (i % 20) * 0.5;
        p.color = colours[i % 5];
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<OrderModel> cart(const std::vector<ProductObject>& menu, int n, bool sent) {
    std::vector<OrderModel> out;
    for (int i = 0; i < n; ++i) {
        OrderModel l;
        l.id = std::to_string(i);
        // Steps of seven spread the lines over the menu: with 500 products the 50 lines end at
        // index 343 without a repeat, while with 60 products the picks start over after 60 lines.
        l.menu = menu[static_cast<size_t>(i * 7 % menu.size())];
        l.count = 1 + i % 3;
        l.tempRate = l.menu.salePrice;
        if (i % 3 == 0) l.modifiers.push_back(ModifierModel{1, 1, 2, "Oat", 0.8, std::nullopt});
        if (i % 5 == 0) l.kitchenNote = "No sugar";
        if (i % 11 == 0) {
            l.comboId = "1";
            l.comboBatch = std::to_string(1700000000000000 + i / 11);
        }
        if (i % 17 == 0) l.voidItem = 1;
        if (sent) {
            // Integer division puts 40 lines in a batch, so a 200-line cart makes five batches,
            // each 1000000 above the one before.
            l.batch = std::to_string(1700000000000000 + (i / 40) * 1000000);
            l.printKot = 1;
        }
        out.push_back(std::move(l));
    }
    return out;
}

// Fixed answers keep any name lookup out of the measured time.
class NoNames : public CartNames {
public:
    QString comboName(const std::string&) override { return QStringLiteral("Breakfast Combo"); }
    QString promoName(const std::string&) override { return {}; }
    QString staffName(int64_t) override { return QStringLiteral("Ana"); }
};

void BM_GridRedraw500With50LineCart(benchmark::State& state) {
    const auto menu = products(500);
    const auto lines = cart(menu, 50, false);
    ProductGridView grid;
    grid.resize(820, 560);  // the product pane's grid of a 1366x768 window
    grid.setShape(5, ProductGridView::aspectFor(QSize(1366, 768), false));
    grid.show();
    // Made outside the loop, so whatever it keeps serves the later passes too. Odd product ids get
    // a price of 2.5, even ones none.
    TagPriceCache tags([](int64_t, int64_t id) -> std::optional<double> { return id % 2 ? std::optional<double>(2.5) : std::nullopt; });
    QImage target(grid.size(), QImage::Format_ARGB32_Premultiplied);
    TileSettings ts;
    for (auto _ : state) {
        // The counts and tiles are made anew in each pass, because setTiles takes the tiles by
        // move.
        auto tiles = buildTiles(
            menu, ts, cartCounts(lines), [&](const ProductObject& p) { return tags.price(1, p); },
            [](int64_t) { return std::optional<double>(); });
        grid.setTiles(std::move(tiles));
        QPainter p(&target);
        grid.viewport()->render(&p);
        // Painting must be finished before the image's bits are read.
        p.end();
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_GridRedraw500With50LineCart)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CartRebuild200Lines(benchmark::State& state) {
    const auto menu = products(60);
    const auto lines = cart(menu, 200, true);
    CartListView view;
    view.resize(546, 480);  // the cart pane's list of a 1366x768 window
    view.show();
    NoNames names;
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::vector<CartListView::Item> items;
        // Numbers the batches from 1. Each row carries its batch's number, while a header keeps
        // the default.
        int list = 1;
        for (const BatchGroup& g : groupByBatch(lines)) {
            CartListView::Item h;
            h.kind = CartListView::Item::Kind::Header;
            // Reads the first line, so a group must hold at least one.
            h.headerLeft = names.staffName(g.lines.front().createBy);
            h.headerRight = batchTime(g.batch);
            items.push_back(std::move(h));
            CartRowOptions o = CartRowOptions::sent([](const OrderModel&) { return false; }, [](const OrderModel&) { return 0; });
            for (auto& r : buildCartRows(g.lines, o, &names)) {
                CartListView::Item it;
                it.list = list;
                it.row = std::move(r);
                items.push_back(std::move(it));
            }
            ++list;
        }
        view.setItems(std::move(items));
        QPainter p(&target);
        view.viewport()->render(&p);
        p.end();
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_CartRebuild200Lines)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen while QApplication is constructed, so this must come first. A value
    // set from outside is kept, which lets the benchmark run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
