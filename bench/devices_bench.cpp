// The label screens on 10,000 products: a row switch saved and both lists reloaded, the list's redraw
// (one model, no widget per row), 100 labels built and queued, and a scale reply on a pseudo-terminal
// turned into the figure.
#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DatabaseController.h"
#include "devices/DevicePorts.h"
#include "devices/DigitalScale.h"
#include "devices/LabelPrintController.h"
#include "devices/ProductLabelState.h"
#include "devices/ui/ProductListPage.h"
#include "store/Store.h"

#include "SilentRelay.h"

using namespace vorn;

namespace {

// Also the figure that the switch benchmark checks the reloaded list against.
constexpr int kProducts = 10000;

DatabaseController* gData = nullptr;
Pref* gPref = nullptr;
Navigator* gNav = nullptr;

// Stands in for the printer: it claims to have one for either flag and keeps the bytes in memory,
// so no device time is measured and the labels can be counted.
class QueueingPrinter : public LabelPrinter {
public:
    bool hasPrinter(bool) override { return true; }
    void send(QByteArray bytes, bool) override { queued.push_back(std::move(bytes)); }
    std::vector<QByteArray> queued;
};

// Spreads the products over 20 categories and hides every tenth, which makes 1,000 hidden ones.
// The long names make the list do the work of eliding text when it is drawn.
void fill(DatabaseController& data) {
    std::vector<ProductObject> products;
    for (int i = 1; i <= kProducts; ++i) {
        ProductObject p;
        p.id = i;
        p.categoryId = 1 + i % 20;
        p.name = "Product " + std::to_string(i) + " with a name long enough to be elided on a narrow screen";
        p.salePrice = 4.5;
        p.code = "A" + std::to_string(i) + "B";
        p.isHidden = i % 10 == 0 ? 1 : 0;
        p.is_inactive = 0;
        p.isDelete = 0;
        p.is_sync = 1;
        products.push_back(p);
    }
    if (!data.store().putAllLocal(products)) std::exit(1);
}

void BM_SwitchSaveAndReload(benchmark::State& state) {
    QueueingPrinter printer;
    LabelPrintController c(gData->menu(), printer, *gPref);
    c.loadProducts();
    bool on = false;
    for (auto _ : state) {
        // The value flips after each save, so no save repeats the one before it. The size check
        // expects all 10,000 products, hidden ones included.
        if (!c.setVisible(5000, on)) std::exit(1);
        on = !on;
        if (c.products().size() != static_cast<size_t>(kProducts)) std::exit(1);
    }
}

void BM_ListRedraw(benchmark::State& state) {
    QueueingPrinter printer;
    ui::DevicePageServices s{*gNav,   *gPref, []() { return gData; }, [&printer]() -> LabelPrinter* { return &printer; }, {}, nullptr,
                             nullptr, nullptr};
    // The page takes a navigator entry, so a route is opened first to provide one.
    const int id = gNav->open(QStringLiteral("/settings/products"));
    ui::ProductListPage page(s, *gNav->entry(id), nullptr);
    page.resize(1366, 768);
    page.show();
    // Handles the events from showing the page, so that this work stays out of the timed loop.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.redraw();
        // repaint() draws at once, whereas update() would only schedule a paint that the loop
        // might not measure.
        page.table()->viewport()->repaint();
    }
    gNav->close(id);
}

void BM_HundredLabels(benchmark::State& state) {
    QueueingPrinter printer;
    LabelPrintController c(gData->menu(), printer, *gPref);
    ProductObject p = *gData->menu().getFoodById(42);
    for (auto _ : state) {
        // Emptied for each round, so that the count below covers this round's labels only: 100
        // copies must arrive as 100 separate sends.
        printer.queued.clear();
        ProductLabelState label(p, gData->menu(), c);
        label.printBarcode = true;
        label.copiesText = QStringLiteral("100");
        label.print();
        if (printer.queued.size() != 100) std::exit(1);
    }
}

// A scale on a pseudo-terminal that answers every request at once.
struct PtyScale {
    // The master end plays the scale, and the reader opens the other end by name. The slave
    // descriptor is held open here so that the terminal does not hang up between one reader
    // closing and the next one opening.
    int master = -1, slave = -1;
    QString name;
    std::unique_ptr<QSocketNotifier> notifier;
    PtyScale() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        grantpt(master);
        unlockpt(master);
        name = QString::fromLocal8Bit(ptsname(master));
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // Raw mode turns off echo and line buffering. With echo on, a reply would come back to the
        // master and be taken for another request; with line buffering, the reply would wait for a
        // line end it does not have.
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
        // Any bytes that arrive count as a request, whatever they say. A read that yields nothing
        // is ignored, while a reply that cannot be written ends the process.
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this]() {
            char buf[64];
            if (::read(master, buf, sizeof buf) > 0 && ::write(master, "01234", 5) < 0) std::exit(1);
        });
    }
    ~PtyScale() {
        // The notifier goes first because it must not watch a descriptor that is already closed.
        notifier.reset();
        ::close(slave);
        ::close(master);
    }
};

// Creates a new reader per iteration, so setting it up is part of the time. The signal is
// connected before start(), which means even an immediate result is caught. The reply "01234" must
// come out as 1.234 kg.
void BM_ScaleReplyToFigure(benchmark::State& state) {
    PtyScale scale;
    for (auto _ : state) {
        std::optional<DigitalScale::Reading> got;
        DigitalScale reader(scale.name);
        QObject::connect(&reader, &DigitalScale::finished, [&](const DigitalScale::Reading& r) { got = r; });
        reader.start();
        while (!got) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!got->ok() || got->kg != 1.234) std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since that is when the platform is chosen.
    // It lets the widgets be drawn without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SystemClock clock;
    IdSource ids(clock);
    auto pref = Pref::inMemory();
    pref->set(key::TERMINAL_ID, "1");
    Navigator nav;
    Dialogs dialogs(nav);
    SilentRelay relay;
    // Outlives the controller declared below, so the database is closed before its directory is
    // removed.
    QTemporaryDir dir;
    DatabaseOptions o;
    o.directory = dir.path();
    o.fileName = QStringLiteral("devices.db");
    DatabaseController data(*pref, clock, ids, dialogs, relay, o);
    if (!data.initialiseDbs()) return 1;
    fill(data);
    gData = &data;
    gPref = pref.get();
    gNav = &nav;

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("row switch saved, both lists reloaded, 10,000 products", BM_SwitchSaveAndReload)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("product list redraw, 10,000 products", BM_ListRedraw)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("100 label copies built and queued", BM_HundredLabels)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    // Runs a fixed 20 iterations instead of letting the library choose the number.
    benchmark::RegisterBenchmark("scale reply to figure (pseudo-terminal)", BM_ScaleReplyToFigure)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
