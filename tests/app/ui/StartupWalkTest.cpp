#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "BackofficeSim.h"
#include "session/AppServices.h"
#include "base/Config.h"
#include "app/ShellRoutes.h"
#include "session/HomeCheck.h"
#include "app/Program.h"
#include "access/PinGate.h"
#include "base/PrefKeys.h"
#include "core/Clock.h"
#include "base/ui/AppStyle.h"
#include "app/ui/DialogView.h"
#include "session/ui/LockScreenPage.h"
#include "app/ui/PlaceholderPage.h"
#include "app/ui/RootWindow.h"
#include "customers/CustomerRoutes.h"
#include "order/OrderRoutes.h"
#include "order/ui/OrderPageServices.h"
#include "orderlists/OrderListRoutes.h"
#include "payments/PaymentRoutes.h"
#include "settings/SettingsRoutes.h"
#include "store/Store.h"
#include "support/TestSupport.h"
#include "tables/TableRoutes.h"
#include "tables/ui/TableGridView.h"
#include "tables/ui/TablePage.h"
#include "WalkSupport.h"

using namespace vorn;

// Walks a first start against the simulator as a person would: splash, login, registration, staff PIN,
// first screen; and a later start of a kitchen display that goes straight to the PIN.
class StartupWalkTest : public QObject {
    Q_OBJECT

private:
    test::WalkGround ground_;

    void shot(QWidget& w, const QString& name) { QVERIFY(test::saveShot(w, name)); }
    static bool onRoute(AppServices& app, const QString& route, int ms = 8000) { return test::onRoute(app, route, ms); }
    static QPushButton* button(QWidget* page, const QString& text) { return test::visibleButton(page, text); }
    static ui::DialogView* question(ui::RootWindow& w) { return test::question(w); }
    std::unique_ptr<AppServices> services() {
        auto app = std::make_unique<AppServices>(Pref::instance(), *ground_.db, Clock::instance());
        app->splashMs = 900;
        app->homeDelayMs = 50;
        app->registrationGraceMs = 300;
        app->deviceId = []() { return QStringLiteral("walk-device"); };
        return app;
    }
    void enterPin(ui::RootWindow& w, const QString& pin) { QVERIFY(test::enterPin(w, pin)); }
    // From a fresh terminal to the first screen; answers the route it ended on.
    void firstStart(const QString& prefix, QString& ended) {
        auto app = services();
        // The program's services on the same database, as the entry point makes them.
        Program::Options po;
        po.dataDir = ground_.dir.path();
        Program program(*app, po);
        QVERIFY(program.start().ok());
        app->program = &program;
        ui::RootWindow w(*app);
        w.resize(1280, 800);
        w.show();
        w.start();
        QCOMPARE(app->nav.currentName(), routes::kSplash);
        shot(w, prefix + "splash");
        QVERIFY(onRoute(*app, routes::kLogin));
        // The page opens on a pairing code; the password view is one tap away.
        QPushButton* withPassword = button(w.currentPage(), "Would you like to login with username and password instead ?");
        QVERIFY(withPassword);
        shot(w, prefix + "login-code");
        withPassword->click();
        auto* email = w.currentPage()->findChild<QLineEdit*>("email");
        auto* password = w.currentPage()->findChild<QLineEdit*>("password");
        QVERIFY(email && password);
        email->setText("demo@vorn.local");
        password->setText("vorn-demo-2468");
        shot(w, prefix + "login");
        QPushButton* login = button(w.currentPage(), "Login");
        QVERIFY(login);
        login->click();

        QVERIFY(onRoute(*app, routes::kTerminal));
        QVERIFY(test::waitUntil([&]() { return button(w.currentPage(), "Kitchen") != nullptr; }));
        button(w.currentPage(), "Kitchen")->click();
        QVERIFY(test::waitUntil([&]() { return button(w.currentPage(), "Register") != nullptr; }));
        shot(w, prefix + "registration");
        button(w.currentPage(), "Register")->click();
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        shot(w, prefix + "registration-grace");

        QVERIFY(onRoute(*app, QString::fromLatin1(kLockRoute)));
        shot(w, prefix + "lock");
        enterPin(w, "9999");  // nobody has it
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        shot(w, prefix + "lock-wrong-pin");
        QVERIFY(question(w)->press("Ok"));
        QVERIFY(test::waitUntil([&]() { return app->nav.currentName() == QString::fromLatin1(kLockRoute); }));
        enterPin(w, "1234");
        // The PIN page closes onto the registration page for a moment before the first screen replaces it.
        // The first download's loading dialog stands over the registration page meanwhile: the page beneath
        // any dialog is the one that counts.
        const auto pageNow = [&]() {
            return isDialogRoute(app->nav.currentName()) ? app->nav.previousName() : app->nav.currentName();
        };
        QVERIFY(test::waitUntil([&]() {
            const QString now = pageNow();
            return now != QString::fromLatin1(kLockRoute) && now != routes::kTerminal;
        }, 15000));
        QVERIFY(test::waitUntil([&]() { return !app->download.running(); }));
        // The page, beneath any question it asks at once.
        ended = pageNow();
        shot(w, prefix + "first-screen");
        QCOMPARE(Pref::instance().get(key::STAFF_ID, ""), std::string("1"));
        QCOMPARE(Pref::instance().get(key::termoinal_name, ""), std::string("Kitchen"));
        if (ended != routes::kTable) return;

        // The table screen, first asking to restart after the first login.
        QVERIFY(qobject_cast<ui::TablePage*>(w.currentPage()));
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        shot(w, prefix + "first-login-question");
        QVERIFY(question(w)->press("Cancel"));
        QVERIFY(test::waitUntil([&]() { return question(w) == nullptr; }));
        QVERIFY(test::waitUntil([&]() { return !Pref::instance().get(key::FIRST_LOGIN, true); }));
        // The floors of the first download, as the screen shows them.
        QVERIFY(test::waitUntil([&]() {
            auto* page = qobject_cast<ui::TablePage*>(w.currentPage());
            return page && page->grid()->buttons().size() == 5;
        }));
        shot(w, prefix + "tables");
    }

private Q_SLOTS:
    void init() { QVERIFY(ground_.open(QStringLiteral("walk-%1.db").arg(QDateTime::currentMSecsSinceEpoch()))); }
    void cleanup() {
        ground_.close();
        Config::setAppFlavor(Flavor::VORN);
    }

    void defaultFlavourEndsOnTheTableScreen() {
        QString ended;
        firstStart(QString(), ended);
        QCOMPARE(ended, routes::kTable);
    }

    void kitchenDisplayReachesItsScreen() {
        Pref::instance().set(key::SELECTED_FLAVOR, "KDS");
        Config::setAppFlavor(Flavor::KDS);
        QString ended;
        firstStart("kds-", ended);
        QCOMPARE(ended, routes::kKds);

        // The next start finds the account and the terminal: the PIN, then the kitchen display.
        auto app = services();
        ui::RootWindow w(*app);
        w.resize(1280, 800);
        w.show();
        w.start();
        QVERIFY(onRoute(*app, QString::fromLatin1(kLockRoute)));
        enterPin(w, "2222");
        QVERIFY(onRoute(*app, routes::kKds));
        auto* page = qobject_cast<ui::PlaceholderPage*>(w.currentPage());
        QVERIFY(page);
        QVERIFY(page->title().startsWith("Kitchen display"));
        shot(w, "kds-restart-first-screen");
    }

    // Every route the shell or an area names has a page in the window's table, registered by its area.
    void everyNamedRouteHasAPage() {
        auto app = services();
        ui::RootWindow w(*app);
        const QStringList named = {routes::kSplash, routes::kHome, routes::kLogin, routes::kTerminal,
                                   QString::fromLatin1(kLockRoute), QString::fromLatin1(kLockerRoute),
                                   routes::kCodePatch, routes::kWeb, routes::kTable, routes::kRetailOrder,
                                   routes::kOnlineOrders, routes::kAttendance, routes::kKiosk, routes::kKds,
                                   routes::kCustomer, routes::kAddCustomer, routes::kUnpaid, routes::kSettings,
                                   routes::kPayment, routes::kOrder, ui::kOrderLater, routes::kTableGuests,
                                   routes::kTableTickets};
        for (const QString& name : named) QVERIFY2(w.routes().find(name), qPrintable(name));
        QCOMPARE(w.routes().names().size(), named.size());
    }

    void inactivityLocksTheScreenOnce() {
        auto app = services();
        Pref::instance().set(key::USER_LOGGED, true);
        Pref::instance().set(key::AUTO_LOCK_SCREEN, true);
        Pref::instance().set(key::AUTO_LOCK_DURATION, "1");
        ui::RootWindow w(*app);
        w.resize(1280, 800);
        w.show();
        app->nav.replaceAll(routes::kTable);
        w.rootState().initializeTimer();
        QVERIFY(onRoute(*app, QString::fromLatin1(kLockRoute), 3000));
        test::spin(1500);
        QCOMPARE(app->nav.depth(), 2);
    }
};

QTEST_MAIN(StartupWalkTest)
#include "StartupWalkTest.moc"
