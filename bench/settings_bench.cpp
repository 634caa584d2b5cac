// The diagnosis screen's redraw (its five waiting counts) on 100,000 tickets of which 1 % wait for upload,
// with their lines, and the scan of 127.0.0.0/24 for the cluster head with one listener on 127.0.0.9:3456.
#include <QCoreApplication>
#include <QTcpServer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/ProgramSettings.h"
#include "access/PinGate.h"
#include "access/StaffDirectory.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/NetGuard.h"
#include "data/DatabaseController.h"
#include "settings/Diagnosis.h"
#include "settings/LanScan.h"
#include "store/Store.h"

#include "SilentRelay.h"

using namespace vorn;

namespace {

// One ticket in a hundred waits, which makes 1,000 tickets and 3,000 lines. BM_DiagnosisRedraw
// checks the ticket figure.
constexpr int kTickets = 100000, kLinesPerTicket = 3;

// Points at the state built in main, which lives until the runs are over.
DiagnosisState* gDiagnosis = nullptr;

void fill(DatabaseController& data, int64_t now) {
    auto& db = data.store();
    std::vector<TicketsObject> tickets;
    std::vector<OrderObject> lines;
    for (int i = 0; i < kTickets; ++i) {
        TicketsObject t;
        t.ticketId = "T" + std::to_string(i);
        t.terminalId = 1;
        t.ticketStatus = "PAID";
        t.subtotal = 12.5;
        // One ticket a second, from 100,000 seconds before now (nearly 28 hours) up to one second
        // before it.
        t.createAt = t.updateAt = now - static_cast<int64_t>(kTickets - i) * 1000;
        t.isSync = i % 100 == 0 ? 0 : 1;
        // Copied, not moved, because the line loop below still reads t's id.
        tickets.push_back(t);
        for (int k = 0; k < kLinesPerTicket; ++k) {
            OrderObject o;
            o.orderId = t.ticketId + "-" + std::to_string(k);
            o.ticketId = t.ticketId;
            o.productCount = 1;
            o.tempRate = 4.5;
            o.isSync = i % 100 == 0 ? 0 : 1;
            lines.push_back(o);
        }
    }
    if (!db.putAllLocal(tickets) || !db.putAllLocal(lines)) std::exit(1);
}

// Answers every host name with false at once, so the diagnosis state can be built without a real
// name lookup.
class NoLookup : public HostLookup {
public:
    QCoro::Task<bool> resolves(QString) override { co_return false; }
};

void BM_DiagnosisRedraw(benchmark::State& state) {
    for (auto _ : state) {
        const DiagnosisState::Counts c = gDiagnosis->counts();
        // Stops the program on a wrong count, so that a selection which misses rows is not
        // reported as a fast one.
        if (c.tickets != kTickets / 100) std::exit(1);
        benchmark::DoNotOptimize(c);
    }
}

void BM_LoopbackScan(benchmark::State& state) {
    // Set before any scan runs, and it stays set after this function returns.
    NetGuard::setLoopbackOnly(true);
    // Listens for as long as this function runs and sends nothing itself. With a fixed iteration
    // count the function is entered once, so the port is taken once for all three scans.
    QTcpServer head;
    if (!head.listen(QHostAddress(QStringLiteral("127.0.0.9")), 3456)) {
        state.SkipWithError("127.0.0.9:3456 is taken");
        return;
    }
    for (auto _ : state) {
        LanScan scan({});
        // waitFor runs an event loop until the scan ends, which is why main creates the
        // QCoreApplication first.
        std::optional<QString> found = QCoro::waitFor(scan.run());
        // An empty result also differs from the address, so a scan that finds nothing ends the
        // program too.
        if (found != QStringLiteral("127.0.0.9")) std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SystemClock clock;
    IdSource ids(clock);
    auto pref = Pref::inMemory();
    // The same terminal number that fill gives its tickets, set before the controller is built on
    // these preferences.
    pref->set(key::TERMINAL_ID, "1");
    Navigator nav;
    Dialogs dialogs(nav);
    SilentRelay relay;
    QTemporaryDir dir;
    DatabaseOptions o;
    o.directory = dir.path();
    o.fileName = QStringLiteral("settings.db");
    // The objects handed in are declared above it, so they are destroyed after it.
    DatabaseController data(*pref, clock, ids, dialogs, relay, o);
    if (!data.initialiseDbs()) return 1;
    fill(data, clock.nowMs());
    StaffDirectory staff(data.store());
    PinGate gate(nav, *pref, staff);
    AdminCodeAttempts attempts;
    NoLookup lookup;
    // The lambda captures data by reference, so services must not be used after data is gone.
    SettingsServices services{nav, dialogs, gate, *pref, clock, [&data]() { return &data; }, {}, attempts, programSettings()};
    DiagnosisState diagnosis(services, {}, lookup, nullptr);
    gDiagnosis = &diagnosis;

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("diagnosis redraw, 100,000 tickets, 1 % waiting", BM_DiagnosisRedraw)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    // Exactly three scans, instead of letting the library choose a count from the time they take.
    benchmark::RegisterBenchmark("scan of 127.0.0.0/24, one head", BM_LoopbackScan)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
