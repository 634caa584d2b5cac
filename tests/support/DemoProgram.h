#pragma once
// The program as `main` starts it, for the widget tests that drive whole screens: in-memory settings of a
// signed-in terminal, a fresh database, the simulator on loopback and the demo venue's evening loaded.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

#include "BackofficeSim.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "base/ui/AppStyle.h"
#include "core/Clock.h"
#include "session/AppServices.h"
#include "store/Store.h"
#include "support/TestSupport.h"
#include "tables/DemoVenue.h"
#include "tables/TablesSettings.h"

namespace vorn::test {

// The machine's clock moved to start at a chosen moment: the program's waits and timers run in real time,
// while what it dates, and what a test dates by it, stays as far from midnight as the test needs.
class MovedClock : public Clock {
public:
    int64_t nowMs() const override { return QDateTime::currentMSecsSinceEpoch() + offsetMs_; }
    QTimeZone timeZone() const override { return QTimeZone::systemTimeZone(); }
    // From now on the clock reads `at` of the machine's day, and runs on from there.
    void startAt(QTime at) {
        const QDateTime machine = QDateTime::currentDateTime();
        offsetMs_ = QDateTime(machine.date(), at).toMSecsSinceEpoch() - machine.toMSecsSinceEpoch();
    }

private:
    int64_t offsetMs_ = 0;
};

class DemoProgram {
public:
    // What a test changes in the program as `main` starts it.
    struct Setup {
        bool demoVenue = true;                           // the demo venue's evening loaded
        std::function<void(Program::Options&)> options;  // the program's options, before it is made
    };
    // Settings a test needs before the program starts go in `before` (the simulator listens by then).
    // Empty when it started; else what failed.
    template <class Before>
    QString start(const QString& name, Before before, const Setup& setup) {
        if (!dir_.isValid()) return QStringLiteral("no temporary folder");
        Pref::install(Pref::inMemory());
        sim = std::make_unique<sim::BackofficeSim>();
        if (!sim->listen(0)) return QStringLiteral("the simulator does not listen");
        qputenv("VORN_SERVER", sim->baseUrl().toUtf8());
        pref().set(key::TERMINAL_ID, "1");
        pref().set(key::USER_ID, "42");
        pref().set(key::TOKEN, "demo-token");
        pref().set(key::STAFF_ID, "1");
        pref().set(key::termoinal_name, "Front Counter");
        pref().set(key::FIRST_LOGIN, false);
        before(pref());
        // The few reads of the program-wide clock see the same time as the program's services.
        Clock::install(std::shared_ptr<Clock>(&clock, [](Clock*) {}));
        auto s = store::Store::open(dir_.path(), QStringLiteral("%1-%2.db").arg(name).arg(QDateTime::currentMSecsSinceEpoch()));
        if (!s.ok()) return QStringLiteral("the database does not open");
        db = std::move(*s);
        app = std::make_unique<AppServices>(pref(), *db, clock);
        Program::Options o;
        o.dataDir = dir_.path();
        if (setup.options) setup.options(o);
        program = std::make_unique<Program>(*app, o);
        if (!program->start().ok()) return QStringLiteral("the program does not start");
        app->program = program.get();
        global = program->makeGlobalState();
        app->duties = nullptr;  // the first hour's duties are not under test here
        if (setup.demoVenue && !loadDemoVenue(program->data(), *sim, pref(), clock)) return QStringLiteral("the demo venue does not load");
        qApp->setStyleSheet(ui::appStyleSheet());
        shotPrefix_ = name + QLatin1Char('-');
        return {};
    }
    template <class Before>
    QString start(const QString& name, Before before) {
        return start(name, before, Setup());
    }
    QString start(const QString& name) {
        return start(name, [](Pref&) {});
    }
    ~DemoProgram() {
        global.reset();
        program.reset();
        app.reset();
        db.reset();
        sim.reset();
        Pref::install(nullptr);
        Clock::install(nullptr);
    }

    Pref& pref() { return Pref::instance(); }
    DatabaseController& data() { return program->data(); }
    // Saves the widget as <name>-<shot>.png in the screenshot folder, after letting it settle.
    bool shot(QWidget& w, const QString& name, int settleMs = 150) {
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        spin(settleMs);
        return w.grab().save(QDir(folder).filePath(shotPrefix_ + name + ".png"));
    }

    std::unique_ptr<sim::BackofficeSim> sim;
    std::unique_ptr<store::Store> db;
    std::unique_ptr<AppServices> app;
    std::unique_ptr<Program> program;
    std::unique_ptr<GlobalStateController> global;
    // Set before `start` for a test that dates its data by it.
    MovedClock clock;

private:
    QTemporaryDir dir_;
    QString shotPrefix_;
};

}  // namespace vorn::test
