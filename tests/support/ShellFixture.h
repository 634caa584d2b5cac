/*
 * Runs the shell's services without a window, on a store in a temporary folder, in two ways: a
 * holder that a test builds around its own settings, and a gtest fixture that adds the simulator,
 * a movable clock and short delays. In both, the navigator reports routes to a scripted host,
 * which closes those that have an answer through the event loop, so a test must let events run
 * before it sees the outcome. Both detach the host before the services go.
 */
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "BackofficeSim.h"
#include "session/AppServices.h"
#include "base/Config.h"
#include "base/Dialogs.h"
#include "base/MultiTap.h"
#include "base/BaseSettings.h"
#include "core/Clock.h"
#include "store/Store.h"
#include "support/TestSupport.h"

namespace vorn::test {

// Stands in for the window: records every route shown and answers the ones a test scripted, as a person
// would, a moment after they appear.
class ScriptedHost : public RouteHost {
public:
    using Answer = std::function<RouteResult(const Json& args)>;
    explicit ScriptedHost(Navigator& nav) : nav_(nav) {}
    // An answer is looked up by kind for a dialog and by route name for a page; without one the
    // route stays open until something else closes it. `shown` takes the route name in both cases,
    // so count() cannot tell one dialog kind from another.
    void routeShown(const RouteEntry& e) override {
        shown.push_back(e.name);
        const QString key = isDialogRoute(e.name) ? QString::fromStdString(e.args.value("kind", "")) : e.name;
        if (isDialogRoute(e.name)) dialogs.push_back(DialogForm::fromJson(e.args));
        auto it = answers.find(key);
        if (it == answers.end()) return;
        // The timer fires after this call has returned, when `e` may be gone and `answers`
        // changed, so answer, id and arguments are copied. With nav as its context, the call is
        // dropped if the navigator dies first.
        Answer a = it->second;
        const int id = e.id;
        const Json args = e.args;
        Navigator* nav = &nav_;
        QTimer::singleShot(0, nav, [nav, id, a, args]() { nav->close(id, a(args)); });
    }
    void routeRemoved(const RouteEntry&) override {}
    int count(const QString& name) const { return static_cast<int>(std::count(shown.begin(), shown.end(), name)); }
    bool sawDialog(const std::string& text) const {
        for (const auto& d : dialogs)
            if (d.text == text || d.title == text) return true;
        return false;
    }

    std::vector<QString> shown;
    std::vector<DialogForm> dialogs;
    std::map<QString, Answer> answers;  // by route name, or by dialog kind

private:
    Navigator& nav_;
};

// What the entry point builds before the program: the shell's services on a fresh store in a folder of
// its own, the window stood in for by a scripted host.
//
//   ShellOnStore shell(pref);
//   Program program(shell.app, options);
struct ShellOnStore {
    explicit ShellOnStore(Pref& pref) : db(opened(dir)), app(pref, *db, clock), host(app.nav) { app.nav.setHost(&host); }
    ~ShellOnStore() { app.nav.setHost(nullptr); }
    ShellOnStore(const ShellOnStore&) = delete;
    ShellOnStore& operator=(const ShellOnStore&) = delete;

    // Built in this order and destroyed in reverse: the store needs the folder, the services need
    // store and clock, and the host needs the services' navigator.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
    SystemClock clock;
    AppServices app;
    ScriptedHost host;

private:
    static std::unique_ptr<store::Store> opened(const QTemporaryDir& dir) {
        auto db = store::Store::open(dir.path());
        if (!db.ok()) {
            ADD_FAILURE() << "no store in " << dir.path().toStdString() << ": " << db.error().message;
            // A constructor cannot pass a fatal assertion on to the test, and the line below needs
            // a store, so the whole run ends here.
            std::abort();
        }
        return std::move(*db);
    }
};

inline ScriptedHost::Answer answer(RouteResult r) {
    return [r](const Json&) { return r; };
}

// A shell with in-memory settings, a fresh database and the simulator on loopback.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed first, because the services are built on Pref::instance() further down.
        Pref::install(Pref::inMemory());
        ASSERT_TRUE(dir.isValid());
        auto opened = store::Store::open(dir.path());
        ASSERT_TRUE(opened.ok());
        db = std::move(*opened);
        // Port 0 lets the system pick a free port, so baseUrl() is read only after this.
        ASSERT_NE(sim.listen(0), 0);
        savedServer = qgetenv("VORN_SERVER");
        qputenv("VORN_SERVER", sim.baseUrl().toUtf8());
        Config::setAppFlavor(Flavor::VORN);
        MultiTap::resetShared();
        app = std::make_unique<AppServices>(Pref::instance(), *db, clock);
        app->splashMs = 10;
        app->homeDelayMs = 10;
        app->registrationGraceMs = 30;
        // Reads the fixture's member at each call, so a test may still change deviceId after
        // SetUp.
        app->deviceId = [this]() { return deviceId; };
        host = std::make_unique<ScriptedHost>(app->nav);
        app->nav.setHost(host.get());
    }
    void TearDown() override {
        app->nav.setHost(nullptr);
        // The services were built on the installed settings, so they go before those are taken
        // away.
        app.reset();
        qputenv("VORN_SERVER", savedServer);
        Config::setAppFlavor(Flavor::VORN);
        Pref::install(nullptr);
    }
    Pref& pref() { return Pref::instance(); }
    void loggedIn() {
        pref().set(key::USER_LOGGED, true);
        pref().set(key::USER_ID, "42");
        pref().set(key::TOKEN, "sim-demo-token-7f3c2a");
    }
    // A failed assertion in here ends only this function; the calling test runs on.
    void seed(const Json& staff, const Json& roles) {
        std::vector<StaffObject> s;
        for (const auto& j : staff) s.push_back(StaffObject::fromJson(j));
        std::vector<RolesObject> r;
        for (const auto& j : roles) r.push_back(RolesObject::fromJson(j));
        ASSERT_TRUE(db->putAll(s).ok());
        ASSERT_TRUE(db->putAll(r).ok());
    }
    static Json staffJson(int64_t id, int64_t pin, const std::string& role, int64_t isDelete = 0) {
        return Json{{"id", id},          {"user_id", 1},     {"name", "Staff " + std::to_string(id)},
                    {"pin", pin},        {"role", role},     {"is_delete", isDelete},
                    {"created_at", "c"}, {"updated_at", "u"}};
    }
    static Json roleJson(int64_t id, Json permissions) {
        return Json{{"id", id},          {"name", "Role"},   {"permissions", std::move(permissions)}, {"user_id", 1}, {"is_delete", 0},
                    {"created_at", "c"}, {"updated_at", "u"}};
    }
    // The name is checked only between rounds of the event loop, so a route that its scripted
    // answer closes at once can be missed; the host's count() still has it.
    bool waitForRoute(const QString& name, int ms = 5000) {
        return waitUntil([&]() { return app->nav.currentName() == name; }, ms);
    }

    QTemporaryDir dir;
    std::unique_ptr<store::Store> db;
    // The shell's clock, standing at the moment the test began; a test moves it.
    FakeClock clock{QDateTime::currentMSecsSinceEpoch()};
    sim::BackofficeSim sim;
    QByteArray savedServer;
    std::unique_ptr<AppServices> app;
    std::unique_ptr<ScriptedHost> host;
    QString deviceId;
};

}  // namespace vorn::test
