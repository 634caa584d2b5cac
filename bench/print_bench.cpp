// Building one kitchen-sized ESC/POS job: 50 item rows with a modifier row each, header, rules and the
// ending; once without a logo and once with a top logo that the raster cache already holds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include "base/Pref.h"
#include "printing/ReceiptFrame.h"
#include "printing/ReceiptText.h"
#include "venue/PrinterObject.h"

using namespace vorn;

namespace {

struct Fixture {
    QTemporaryDir data;
    std::unique_ptr<Pref> pref = Pref::inMemory();
    RasterCache cache;
    std::unique_ptr<ReceiptFrame> frame;
    PrinterObject printer;

    Fixture() {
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
    state.counters["decodes"] = f.cache.decodes();
}
BENCHMARK(BM_Job50RowsCachedLogo)->Unit(benchmark::kMicrosecond);

void BM_LogoFirstDecode(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        RasterCache fresh;
        auto r = fresh.fromFile(f.data.filePath("logo.png"), 150);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LogoFirstDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
