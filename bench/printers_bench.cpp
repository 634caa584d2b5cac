// The printer page's network search over 127.0.0.0/24 with two printers listening on port 9100: the time
// to the end of the search, and the longest the event loop went without turning meanwhile (the page
// stays usable while it searches).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "core/NetGuard.h"
#include "devices/PrinterDiscovery.h"

using namespace vorn;

namespace {

void BM_NetworkDiscovery(benchmark::State& state) {
    QTcpServer a, b;
    if (!a.listen(QHostAddress(QStringLiteral("127.0.0.5")), 9100) || !b.listen(QHostAddress(QStringLiteral("127.0.0.7")), 9100)) {
        state.SkipWithError("port 9100 on 127.0.0.5 or 127.0.0.7 is taken");
        return;
    }
    qint64 worstGap = 0;
    for (auto _ : state) {
        LocalPrinterDiscovery d(LocalPrinterDiscovery::Options{});
        int found = 0;
        bool done = false;
        QObject::connect(&d, &PrinterDiscovery::found, [&](const DiscoveredPrinter&) { ++found; });
        QObject::connect(&d, &PrinterDiscovery::networkDone, [&]() { done = true; });
        QElapsedTimer clock, sinceTick;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&]() { worstGap = std::max(worstGap, sinceTick.restart()); });
        clock.start();
        sinceTick.start();
        tick.start();
        d.start(QStringLiteral("IP"));
        // The benchmark drives the loop the way the application's own loop would.
        while (!done && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (!done || found != 2) {
            state.SkipWithError("the search did not end with the two printers");
            return;
        }
    }
    state.counters["longest_loop_gap_ms"] = static_cast<double>(worstGap);
}
BENCHMARK(BM_NetworkDiscovery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("VORN_LOOPBACK_ONLY", "1");
    QCoreApplication app(argc, argv);
    NetGuard::setLoopbackOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
