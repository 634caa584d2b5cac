// Building one kitchen-sized ESC/POS job: 50 item rows with a modifier row each, header, rules and the
// ending; once without a logo and once with a top logo that the raster cache already holds. Then the
// grouped kitchen ticket of 50 lines (one item ticket per line), once with a top and a bottom logo, and
// the dispatch of one job to 4 network printers with 2 copies each through the print queue, with the
// queue's pause taken out.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "data/DataCollections.h"
#include "data/DatabaseController.h"
#include "data/RelayPort.h"
#include "printing/KitchenReceipt.h"
#include "printing/PrintController.h"
#include "printing/PrintRecords.h"
#include "printing/PrintRelayPort.h"
#include "printing/ReceiptFrame.h"
#include "printing/ReceiptText.h"
#include "store/Store.h"
#include "venue/PrinterObject.h"
#include "SilentRelay.h"

using namespace vorn;

namespace {

// The frame is built on the preferences, the cache and the logo's directory, so these are declared
// before it and destroyed after it.
struct Fixture {
    QTemporaryDir data;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    RasterCache cache;
    std::unique_ptr<ReceiptFrame> frame;
    PrinterObject printer;

    Fixture() {
        // Draws a white logo with a band of 20-pixel squares in rows 40 to 159. At y = 40, x = 0
        // gives 0 + 2, which is even and stays white, and x = 20 gives 1 + 2, which is odd and is
        // coloured.
        QImage logo(600, 200, QImage::Format_ARGB32);
        logo.fill(Qt::white);
        for (int y = 40; y < 160; ++y)
            for (int x = 0; x < 600; ++x)
                if ((x / 20 + y / 20) % 2) logo.setPixel(x, y, qRgb(x % 256, 90, 200));
        logo.save(data.filePath("logo.png"), "PNG");
        frame = std::make_unique<ReceiptFrame>(*pref, cache, data.path());
        printer.printerName = "Kitchen";
        printer.header = "Vorn Demo Bistro";
        printer.footer = "Thank you";
        printer.meta_data = R"({"beep_count":2,"selected_products":[],"pw":"","hr":""})";
        printer.beep = true;
    }

    // Makes a whole job in paper order: page setup, logo, header, rule, items, rule, total and
    // ending. It works on a copy of the printer, so a logo asked for in one call does not stay for
    // the next.
    QByteArray build(bool logo) {
        PrinterObject p = printer;
        if (logo) p.topLogo = data.filePath("logo.png").toStdString();
        auto page = frame->pageSetup(p);
        EscPosBuilder b = frame->begin(*page);
        frame->topLogo(b, p);
        b.text(QString::fromStdString(p.header), PosStyle::centred().b().size(2, 1));
        frame->rule(b, *page);
        const PosStyle item = PosStyle{}.size(2, 1);
        const PosStyle sub = PosStyle{};
        for (int i = 0; i < 50; ++i) {
            const std::string qty = ReceiptText::quantityText(*pref, 1 + i % 3);
            // The column widths add up to 12 in both rows: 2 + 9 + 1 for the item and 2 + 10 for
            // its modifier.
            b.row({{QString::fromStdString(qty), 2, item},
                   {QStringLiteral("Chicken Parmigiana with chips %1").arg(i), 9, item},
                   {QString(), 1, PosStyle(item).at(PosAlign::Right)}});
            b.row({{QString(), 2, sub}, {QStringLiteral(" -> Extra cheese x 2"), 10, sub}});
        }
        frame->rule(b, *page);
        b.text(QString::fromStdString(ReceiptText::totalItemsText(100)), PosStyle{}.size(2, 1));
        frame->end(b, p);
        return *b.finish();
    }
};

// Built on the first call and then shared, so its raster cache carries over from one benchmark to
// the next. That first call comes before a timing loop, which keeps the drawing of the logo out of
// the figures.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Job50Rows(benchmark::State& state) {
    Fixture& f = fixture();
    size_t bytes = 0;
    for (auto _ : state) {
        QByteArray job = f.build(false);
        bytes = job.size();
        benchmark::DoNotOptimize(job);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Job50Rows)->Unit(benchmark::kMicrosecond);

void BM_Job50RowsCachedLogo(benchmark::State& state) {
    Fixture& f = fixture();
    f.build(true);  // the first job decodes the logo
    size_t bytes = 0;
    for (auto _ : state) {
        QByteArray job = f.build(true);
        bytes = job.size();
        benchmark::DoNotOptimize(job);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // Counts over the shared cache's whole life, not over this run alone. A figure that stays the
    // same however many iterations run shows that the jobs reused the raster.
    state.counters["decodes"] = f.cache.decodes();
}
BENCHMARK(BM_Job50RowsCachedLogo)->Unit(benchmark::kMicrosecond);

void BM_LogoFirstDecode(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // A new cache in each pass forces the file to be read and decoded again; a shared one
        // would answer from memory after the first pass. Making and destroying the cache is part
        // of the measured time.
        RasterCache fresh;
        auto r = fresh.fromFile(f.data.filePath("logo.png"), 150);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LogoFirstDecode)->Unit(benchmark::kMicrosecond);

// --- the grouped kitchen ticket ---

struct Kitchen {
    // Declared first so that it is destroyed last: the directory is removed only after the store
    // in it has gone.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    FakeClock clock{1762000000000, QTimeZone::utc()};
    RasterCache cache;
    std::unique_ptr<ReceiptFrame> frame;
    std::unique_ptr<PrintRecords> records;
    std::unique_ptr<KitchenReceipt> receipt;
    PrinterObject printer;
    TicketsObject ticket;
    std::vector<OrderModel> lines;

    Kitchen() {
        store::Store::Options o;
        o.fullSync = false;
        db = std::move(*store::Store::open(dir.path(), QStringLiteral("bench.db"), o));
        (void)data::registerAllCollections(*db);
        // Takes the logo's directory from the shared fixture but a raster cache of its own, so the
        // decode count of the other benchmark is not touched. Calling fixture() here also means
        // that it is complete before this object is, and outlives it.
        frame = std::make_unique<ReceiptFrame>(*pref, cache, fixture().data.path());
        records = std::make_unique<PrintRecords>(*db);
        receipt = std::make_unique<KitchenReceipt>(*frame, *records, clock);
        printer = fixture().printer;
        // Walks over pointers to members to give eight size settings the same value. The item
        // height is set to 2 afterwards and must stay below the loop, which would overwrite it.
        for (std::string PrinterObject::*code :
             {&PrinterObject::departmentHeight, &PrinterObject::departmentWidth, &PrinterObject::itemHeight, &PrinterObject::itemWidth,
              &PrinterObject::subItemHeight, &PrinterObject::subItemWidth, &PrinterObject::customerNameHeight,
              &PrinterObject::customerNameWidth})
            printer.*code = "1";
        printer.itemHeight = "2";
        printer.orderTypeVisibility = printer.departmentVisibility = printer.invoiceNumberVisibility = true;
        printer.timeVisibility = printer.barCodeVisibility = true;
        ticket.ticketId = "71762000000000";
        ticket.shortId = "#12";
        ticket.ticketType = "takeout";
        for (int i = 0; i < 50; ++i) {
            OrderModel l;
            l.id = "o" + std::to_string(i);
            l.menu.id = i;
            l.menu.name = "Chicken Parmigiana with chips " + std::to_string(i);
            l.menu.categoryId = 1 + i % 4;
            l.count = 1 + i % 3;
            l.tempRate = 12.5;
            l.kitchenNote = "no onion";
            ModifierModel m;
            m.name = "Extra cheese";
            m.quantity = 2;
            l.modifiers = {m};
            lines.push_back(std::move(l));
        }
    }
};

// Built once on first use, so opening the store and filling the lines are paid before the timing
// loop that first needs them.
Kitchen& kitchen() {
    static Kitchen k;
    return k;
}

void BM_GroupedTicket50Lines(benchmark::State& state) {
    Kitchen& k = kitchen();
    PrinterObject p = k.printer;
    // The argument is 0 for no logo and 1 for the same picture at top and bottom. The change is
    // made on a copy, as the shared printer also serves the dispatch benchmark.
    if (state.range(0)) p.topLogo = p.bottomLogo = fixture().data.filePath("logo.png").toStdString();
    (void)k.receipt->groupedReceipt(p, k.ticket, k.lines, false);  // the first job decodes the logos
    size_t bytes = 0;
    for (auto _ : state) {
        auto job = k.receipt->groupedReceipt(p, k.ticket, k.lines, false);
        bytes = job->size();
        benchmark::DoNotOptimize(job);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GroupedTicket50Lines)->Arg(0)->Arg(1)->ArgName("logo")->Unit(benchmark::kMicrosecond);

// --- dispatch ---

class SilentPrintRelay : public PrintRelayPort {
public:
    // These calls send nothing and answer at once, so no relay traffic enters the timing.
    void emitSocketDataForSlaves(const std::string&, const Json&) override {}
    Status firePrintEvent(const std::string&, const Json&) override { return {}; }
    Status relatToMainPos(const std::string&, const Json&) override { return {}; }
};
// A network printer that takes every job at once: what is measured is the dispatch, not a socket.
class InstantPrinter : public PrinterConnection {
public:
    // Finishes without suspending and drops the bytes.
    QCoro::Task<Status> send(QByteArray) override { co_return Status{}; }
    bool queued() const override { return true; }
    QString describe() const override { return QStringLiteral("instant"); }
};

void BM_Dispatch4Printers2Copies(benchmark::State& state) {
    // The objects below are built on one another, so their order matters: each is declared after
    // those it is given and is destroyed before them.
    QTemporaryDir dir;
    auto pref = Pref::inMemory();
    FakeClock clock{1762000000000};
    IdSource ids{clock};
    Navigator nav;
    Dialogs dialogs{nav};
    SilentRelay relay;
    SilentPrintRelay printRelay;
    DatabaseOptions o;
    o.directory = dir.path();
    o.fullSync = false;
    DatabaseController data(*pref, clock, ids, dialogs, relay, o);
    (void)data.initialiseDbs();
    PrintController::Options po;
    po.dataDir = dir.path();
    // Returns without waiting. With a real pause the result would mostly show the length of that
    // pause.
    po.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    // Hands out a new instant connection whenever one is asked for, whichever printer it is for,
    // so no address is ever contacted.
    po.connect = [](const PrinterObject&) { return std::make_shared<InstantPrinter>(); };
    PrintController ctl(data, *pref, clock, ids, dialogs, printRelay, po);
    // One ticket of the first five lines is built before the loop and used for the four jobs.
    // QByteArray shares its data when copied, so the jobs do not each hold their own bytes.
    const QByteArray job = *kitchen().receipt->groupedReceipt(kitchen().printer, kitchen().ticket,
                                                              {kitchen().lines.begin(), kitchen().lines.begin() + 5}, false);
    std::vector<PrintJob> jobs;
    for (int i = 0; i < 4; ++i) {
        PrintJob j;
        j.printer = kitchen().printer;
        j.printer.printerName = "Kitchen " + std::to_string(i);
        // Copies are given as text. Four printers with two copies each make the 8 deliveries
        // checked below.
        j.printer.copies = "2";
        j.bytes = job;
        jobs.push_back(j);
    }
    for (auto _ : state) {
        // The lambda is a coroutine that captures by reference, and its captures live in the
        // lambda object, not in the coroutine. It therefore has a name and stays alive until
        // waitFor returns.
        auto all = [&]() -> QCoro::Task<int> {
            // A QCoro task starts running when it is called, so the four jobs are under way before
            // the first is awaited. Awaiting each call directly would send them one after the
            // other.
            QCoro::Task<PrintOutcome> a = ctl.sentPrintFinal(jobs[0]);
            QCoro::Task<PrintOutcome> b = ctl.sentPrintFinal(jobs[1]);
            QCoro::Task<PrintOutcome> c = ctl.sentPrintFinal(jobs[2]);
            QCoro::Task<PrintOutcome> d = ctl.sentPrintFinal(jobs[3]);
            PrintOutcome ra = co_await a;
            PrintOutcome rb = co_await b;
            PrintOutcome rc = co_await c;
            PrintOutcome rd = co_await d;
            co_return ra.delivered + rb.delivered + rc.delivered + rd.delivered;
        };
        // Runs the event loop until the combined task ends, which needs the application object
        // made in main.
        const int delivered = QCoro::waitFor(all());
        if (delivered != 8) state.SkipWithError("not every copy was delivered");
    }
}
BENCHMARK(BM_Dispatch4Printers2Copies)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
