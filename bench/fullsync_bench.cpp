// The full sync and the sales-history download against the back-office simulator, run as its own
// process on loopback:
//  - the full sync of the demo account with a catalogue of 20,000 products (44 downloads): time until it
//    returns, and the peak memory of this process above its start;
//  - the history of 100,000 tickets (100,000 order lines and 100,000 payment records) in pages of 100:
//    time until the walk completes, and the peak memory above its start, which must stay flat.
// The database runs with synchronous=FULL, as the till does.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "SilentRelay.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/IdSource.h"
#include "core/Log.h"
#include "data/DatabaseController.h"
#include "store/Store.h"
#include "sync/LoopedController.h"
#include "sync/Sync.h"
#include "sync/SyncController.h"

using namespace vorn;

namespace {

// Each count both sizes the generated list and serves as the figure the stored rows are checked
// against, so a change here keeps the fixtures and the check in step.
constexpr int kProducts = 20000;
constexpr int kHistory = 100000;

// Members are built from top to bottom, and later ones are handed references to earlier ones;
// destruction runs the other way, so sync goes before the controller and the controller before the
// database. Keep that order when adding a member.
struct Terminal {
    SystemClock clock;
    IdSource ids{clock};
    std::unique_ptr<Pref> pref = Pref::inMemory();
    Navigator nav;
    Dialogs dialogs{nav};
    SilentRelay relay;
    std::unique_ptr<DatabaseController> data;
    std::unique_ptr<SyncController> controller;
    std::unique_ptr<Sync> sync;

    // The stored settings describe a terminal that is already logged in, and are written before
    // the database and sync objects are built from the same pref.
    explicit Terminal(const QString& dir) {
        pref->set(key::TERMINAL_ID, "7");
        pref->set(key::USER_ID, "42");
        pref->set(key::USER_LOGGED, true);
        pref->set(key::TERMINAL_LOGGED, true);
        pref->set(key::TOKEN, "sim-demo-token-7f3c2a");
        DatabaseOptions o;
        o.directory = dir;
        o.fullSync = true;
        data = std::make_unique<DatabaseController>(*pref, clock, ids, dialogs, relay, o);
        if (!data->initialiseDbs()) {
            std::fprintf(stderr, "cannot open the database in %s\n", qPrintable(dir));
            std::exit(1);
        }
        controller = std::make_unique<SyncController>(*pref, clock, *data);
        sync = std::make_unique<Sync>(Sync::Services{*pref, clock, *data, *controller, nullptr});
    }
};

// Pass the field without its colon. The colon is added so that the match covers the whole field
// name, and stoll skips the padding and stops at the unit: "VmRSS:   12345 kB" gives 12345. An
// unreadable file or an absent field gives -1.
int64_t statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string want = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.rfind(want, 0) == 0) return std::stoll(line.substr(want.size()));
    return -1;
}
// Writing 5 sets the kernel's peak mark (VmHWM) back to the present resident size. Without it the
// mark would still hold the peak of writing the fixtures or of an earlier repetition. The stream
// is flushed as it is destroyed, so the reset has been written when this returns.
void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// The constructor blocks until the simulator has announced itself and then puts its address in
// VORN_SERVER. Both benchmarks build this before their Terminal, so the variable is set by the
// time the sync objects exist.
struct SimProcess {
    QProcess p;
    explicit SimProcess(const QString& fixtures) {
        p.setProgram(QStringLiteral(VORN_SIM_BINARY));
        // With port 0 the address is not known beforehand, which is why it is taken from the
        // simulator's output below.
        p.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--fixtures"), fixtures});
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start();
        QString url;
        // The 60 seconds apply to each wait for output, not to the whole start. A process that
        // fails to start or exits ends the loop with an empty url, which stops the run.
        while (url.isEmpty() && p.waitForReadyRead(60000)) {
            const QString line = QString::fromUtf8(p.readLine()).trimmed();
            // The prefix is 13 characters long, so mid(13) leaves just the address that follows
            // it.
            if (line.startsWith(QStringLiteral("listening on "))) url = line.mid(13);
        }
        if (url.isEmpty()) {
            std::fprintf(stderr, "the simulator did not start\n");
            std::exit(1);
        }
        qputenv("VORN_SERVER", url.toUtf8());
        // Its log goes on: a pipe nobody reads would stall it once full.
        QObject::connect(&p, &QProcess::readyReadStandardOutput, &p, [this]() { p.readAllStandardOutput(); });
    }
    // The wait lets the process end before its QProcess goes away. In both benchmarks the fixtures
    // directory is declared before the simulator, so it is deleted only after this destructor has
    // run.
    ~SimProcess() {
        p.kill();
        p.waitForFinished(3000);
    }
};

// The demo fixtures copied, so a list can be replaced.
QString copyOfDemo(const QString& dir) {
    const QDir from(QStringLiteral(VORN_SIM_FIXTURES_DIR));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString rel = from.relativeFilePath(f);
        // QFile::copy creates no directories, so the parent is made first. The relative path keeps
        // the layout: downloads/product.json lands in downloads under the new directory.
        QDir(dir).mkpath(QFileInfo(QDir(dir).filePath(rel)).path());
        QFile::copy(f, QDir(dir).filePath(rel));
    }
    return dir;
}

// Reads the original demo list rather than the copy, so the template record does not depend on
// what writeList has already replaced.
Json firstOf(const char* list) {
    QFile demo(QStringLiteral(VORN_SIM_FIXTURES_DIR "/downloads/") + QLatin1String(list));
    demo.open(QIODevice::ReadOnly);
    const QByteArray text = demo.readAll();
    return Json::parse(text.constData(), text.constData() + text.size()).at(0);
}

// Replaces a list of the copied fixtures by `n` records made from the demo's first one.
void writeList(const QString& dir, const char* list, int n, const std::function<void(Json&, int)>& vary) {
    // The template is read even when n is 0, so the demo list must exist and hold at least one
    // record. Fields that vary leaves alone are the same in all the records written.
    const Json first = firstOf(list);
    QFile out(QDir(dir).filePath(QStringLiteral("downloads/") + QLatin1String(list)));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Records are written one at a time, so the whole list is not held as one Json value or
    // string. The comma goes before each record but the first, and n = 0 leaves a valid empty
    // array.
    out.write("[");
    for (int i = 1; i <= n; ++i) {
        Json r = first;
        vary(r, i);
        if (i > 1) out.write(",");
        out.write(QByteArray::fromStdString(r.dump()));
    }
    out.write("]");
}

// Ids run from 1 to kProducts without repeats, so the stored count can be compared exactly; the
// codes run from C100001 to C120000.
void catalogue(const QString& dir) {
    writeList(dir, "product.json", kProducts, [](Json& p, int i) {
        p["id"] = i;
        p["name"] = "Product " + std::to_string(i);
        p["code"] = "C" + std::to_string(100000 + i);
    });
}

// Line i and payment i name the same ticket: for i = 1 both carry 8200000001, while the line
// itself is 8100000001 and the payment 8300000001. The bases lie 100,000,000 apart, so the three
// ranges stay separate for the counts used here. The template's id is erased because it would
// otherwise be the same in all the copies.
void history(const QString& dir) {
    writeList(dir, "orders.json", kHistory, [](Json& o, int i) {
        o.erase("id");
        o["order_id"] = "8" + std::to_string(100000000 + i);
        o["ticket_id"] = "8" + std::to_string(200000000 + i);
        o["trans_id"] = "h" + std::to_string(i);
    });
    writeList(dir, "paymentrecord.json", kHistory, [](Json& p, int i) {
        p.erase("id");
        p["record_id"] = "8" + std::to_string(300000000 + i);
        p["ticket_id"] = "8" + std::to_string(200000000 + i);
    });
    // Emptied so that the demo's modifiers, which belong to the replaced lines, are not served
    // with the new ones.
    writeList(dir, "ordermodifier.json", 0, [](Json&, int) {});
}

void BM_FullSync(benchmark::State& state) {
    QTemporaryDir fixtures;
    catalogue(copyOfDemo(fixtures.path()));
    SimProcess sim(fixtures.path());
    for (auto _ : state) {
        // A new directory gives the sync an empty database to fill. It is declared before the
        // terminal, so the database is closed before its files are deleted.
        QTemporaryDir dir;
        Terminal t(dir.path());
        // Hands freed heap pages back to the kernel first. Pages left over from writing the
        // fixtures would raise the starting figure, and the sync could reuse them without showing
        // in the peak.
        malloc_trim(0);
        const int64_t rssBefore = statusKb("VmRSS");
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        const bool ran = QCoro::waitFor(t.sync->sync());
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Read before the count query below, so that the query's own memory stays out of the
        // figure.
        const int64_t peak = statusKb("VmHWM");
        state.SetIterationTime(secs);
        const int64_t n = t.data->store().query<ProductObject>().count();
        // Three separate checks: the sync reported that it ran, no kind failed, and the row count
        // matches exactly. A figure from a partial sync would look better than it is.
        if (!ran || !t.sync->lastFailedKinds().empty() || n != kProducts) state.SkipWithError("the full sync did not store everything");
        state.counters["products"] = double(n);
        // The kernel reports kB, so a peak of 153600 over a start of 102400 shows as 50.
        state.counters["peak_MB_above_start"] = double(peak - rssBefore) / 1024.0;
    }
}
BENCHMARK(BM_FullSync)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void BM_SalesHistory(benchmark::State& state) {
    QTemporaryDir fixtures;
    history(copyOfDemo(fixtures.path()));
    SimProcess sim(fixtures.path());
    for (auto _ : state) {
        QTemporaryDir dir;
        Terminal t(dir.path());
        // Declared after the terminal because it holds on to the terminal's objects, and so is
        // destroyed before them.
        LoopedController walk({*t.pref, t.clock, *t.data, *t.controller});
        // The terminal may hold records of its own already: the walk must add the whole history to them.
        const int64_t linesBefore = t.data->store().query<OrderObject>().count();
        const int64_t paymentsBefore = t.data->store().query<PaymentRecordObject>().count();
        malloc_trim(0);
        const int64_t rssBefore = statusKb("VmRSS");
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        // start() returns while the walk is still going; the loop below has to dispatch events for
        // replies to arrive and running() to turn false.
        walk.start();
        while (walk.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int64_t peak = statusKb("VmHWM");
        state.SetIterationTime(secs);
        // Only the growth is compared, and with "less than" rather than "not equal", because rows
        // beyond the generated history may arrive too.
        const int64_t lines = t.data->store().query<OrderObject>().count() - linesBefore;
        const int64_t payments = t.data->store().query<PaymentRecordObject>().count() - paymentsBefore;
        // The demo account's own few lines come with the history.
        if (!walk.stopReason().isEmpty() || lines < kHistory || payments < kHistory) {
            std::string why = "the history did not arrive whole: ";
            why += std::to_string(lines);
            why += " lines, ";
            why += std::to_string(payments);
            why += " payments; ";
            why += walk.stopReason().toStdString();
            state.SkipWithError(why.c_str());
        }
        state.counters["pages"] = double(walk.pagesStored());
        state.counters["peak_MB_above_start"] = double(peak - rssBefore) / 1024.0;
    }
}
BENCHMARK(BM_SalesHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    // Network replies and waitFor depend on Qt's event loop, so the application object must exist
    // before a benchmark runs.
    QCoreApplication app(argc, argv);
    Log::setEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
