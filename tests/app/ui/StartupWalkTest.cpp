/*
 * Plays whole starts of the program through its real window, pressing the buttons a person would
 * press. Each start builds services, a Program and a RootWindow as locals over the settings and
 * the database of ground_, so a second start within one test finds what the first one stored.
 * firstStart() goes from the splash to the first screen and is the opening step of the longer
 * tests. Navigation is asynchronous, so steps wait for a route, button or dialog before acting on
 * it. The remaining tests check the route table, the ways back from a page and the automatic lock.
 */
#include <QDir>
#include <functional>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "devices/DevicesRoutes.h"
#include "BackofficeSim.h"
#include "session/AppServices.h"
#include "base/Config.h"
#include "app/ShellRoutes.h"
#include "session/HomeCheck.h"
#include "app/Program.h"
#include "access/PinGate.h"
#include "app/AppSettings.h"
#include "base/BaseSettings.h"
#include "tables/TablesSettings.h"
#include "base/ui/FitLabel.h"
#include "core/Clock.h"
#include "base/ui/AppStyle.h"
#include "app/ui/DialogView.h"
#include "session/ui/LockScreenPage.h"
#include "app/ui/PlaceholderPage.h"
#include "app/ui/RootWindow.h"
#include "customers/CustomerRoutes.h"
#include "events/EventRoutes.h"
#include "kds/KdsRoutes.h"
#include "kiosk/KioskRoutes.h"
#include "online/OnlineRoutes.h"
#include "kds/ui/KdsHomePage.h"
#include "order/OrderRoutes.h"
#include "order/ui/OrderPageServices.h"
#include "orderlists/OrderListRoutes.h"
#include "payments/PaymentRoutes.h"
#include "settings/SettingsRoutes.h"
#include "shared/SharedRoutes.h"
#include "sync/SyncRoutes.h"
#include "store/Store.h"
#include "support/TestSupport.h"
#include "tables/TableRoutes.h"
#include "tables/ui/TableGridView.h"
#include "tables/ui/TablePage.h"
#include "WalkSupport.h"
#include "session/SessionSettings.h"

using namespace vorn;

// Walks a first start against the simulator as a person would: splash, login, registration, staff PIN,
// first screen; and a later start of a kitchen display that goes straight to the PIN.
class StartupWalkTest : public QObject {
    Q_OBJECT

private:
    // Holds the database and its folder; init() opens it and cleanup() closes it, so whatever uses
    // it has to be gone when a test function returns.
    test::WalkGround ground_;

    void shot(QWidget& w, const QString& name) { QVERIFY(test::saveShot(w, name)); }
    // Waits up to ms for the route to become the current one and says whether it did. A dialog has
    // a route of its own, so while one is open the page beneath it is not found this way.
    static bool onRoute(AppServices& app, const QString& route, int ms = 8000) { return test::onRoute(app, route, ms); }
    static QPushButton* button(QWidget* page, const QString& text) { return test::visibleButton(page, text); }
    // The dialog now standing over the page, or nullptr; tests also wait for nullptr to know that
    // an answer has closed it.
    static ui::DialogView* question(ui::RootWindow& w) { return test::question(w); }
    // One call stands for one start of the program: new services over the same settings and
    // database. The delays are short because these tests let the splash, the home check and the
    // grace period run out by themselves; 900 ms still leaves time to photograph the splash.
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
        // The locals are destroyed in reverse order: first the window, then the program, then the
        // services both were built on.
        auto app = services();
        // The program's services on the same database, as the entry point makes them.
        Program::Options po;
        po.dataDir = ground_.path();
        Program program(*app, po);
        QVERIFY(program.start().ok());
        app->program = &program;
        ui::RootWindow w(*app);
        w.resize(1280, 800);
        w.show();
        w.start();
        // The splash must be current as soon as start() returns, so there is no waiting here.
        QCOMPARE(app->nav.currentName(), routes::kSplash);
        shot(w, prefix + "splash");
        QVERIFY(onRoute(*app, routes::kLogin));
        // The page opens on a pairing code; the password view is one tap away.
        QPushButton* withPassword = button(w.currentPage(), "Would you like to login with username and password instead ?");
        QVERIFY(withPassword);
        shot(w, prefix + "login-code");
        withPassword->click();
        // Both views belong to one page, so the fields are looked up on the same current page
        // after the switch.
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
        // The page comes before its list, so the terminal's button has to be awaited separately
        // from the route.
        QVERIFY(test::waitUntil([&]() { return button(w.currentPage(), "Kitchen") != nullptr; }));
        button(w.currentPage(), "Kitchen")->click();
        // "Register" is awaited after the choice of a terminal, not assumed to be there at once.
        QVERIFY(test::waitUntil([&]() { return button(w.currentPage(), "Register") != nullptr; }));
        shot(w, prefix + "registration");
        button(w.currentPage(), "Register")->click();
        // This is the grace dialog. Nobody answers it: after 300 ms the registration goes ahead
        // and leads to the lock page awaited next.
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        shot(w, prefix + "registration-grace");

        QVERIFY(onRoute(*app, QString::fromLatin1(kLockRoute)));
        shot(w, prefix + "lock");
        enterPin(w, "9999");  // nobody has it
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        shot(w, prefix + "lock-wrong-pin");
        QVERIFY(question(w)->press("Ok"));
        // While the message is open its own route is current. The PIN may only be typed once the
        // lock page is on top again, or the digits would go to the dialog.
        QVERIFY(test::waitUntil([&]() { return app->nav.currentName() == QString::fromLatin1(kLockRoute); }));
        enterPin(w, "1234");
        // The PIN page closes onto the registration page for a moment before the first screen replaces it.
        // The first download's loading dialog stands over the registration page meanwhile: the page beneath
        // any dialog is the one that counts.
        const auto pageNow = [&]() { return isDialogRoute(app->nav.currentName()) ? app->nav.previousName() : app->nav.currentName(); };
        // Waits for what must no longer be there, because the first screen depends on the flavour.
        // The 15 s leave room for the first download.
        QVERIFY(test::waitUntil(
            [&]() {
                const QString now = pageNow();
                return now != QString::fromLatin1(kLockRoute) && now != routes::kTerminal;
            },
            15000));
        // The screen can be reached while the download still runs; the checks below need what it
        // brings.
        QVERIFY(test::waitUntil([&]() { return !app->download.running(); }));
        // The page, beneath any question it asks at once.
        ended = pageNow();
        shot(w, prefix + "first-screen");
        // The PIN 1234 belongs to staff member 1, and the terminal's name is that of the button
        // pressed above.
        QCOMPARE(Pref::instance().get(key::STAFF_ID), std::string("1"));
        QCOMPARE(Pref::instance().get(key::termoinal_name), std::string("Kitchen"));
        // Only the table screen has the steps that follow; other flavours end here with their
        // route in ended. If a check above fails, ended stays empty and the caller's comparison
        // fails as well.
        if (ended != routes::kTable) return;

        // The table screen, first asking to restart after the first login.
        QVERIFY(qobject_cast<ui::TablePage*>(w.currentPage()));
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        shot(w, prefix + "first-login-question");
        // Declines the restart, so the walk goes on in the same window.
        QVERIFY(question(w)->press("Cancel"));
        QVERIFY(test::waitUntil([&]() { return question(w) == nullptr; }));
        // Answering clears the flag, and a later start on these settings does not ask again until
        // there is a fresh login.
        QVERIFY(test::waitUntil([&]() { return !Pref::instance().get(key::FIRST_LOGIN); }));
        // The floors of the first download, as the screen shows them.
        QVERIFY(test::waitUntil([&]() {
            // The page is looked up again at each poll instead of being kept, and it may be there
            // before its floors are drawn. Five is the number of tables the simulator's data puts
            // on the screen.
            auto* page = qobject_cast<ui::TablePage*>(w.currentPage());
            return page && page->grid()->buttons().size() == 5;
        }));
        shot(w, prefix + "tables");
    }

private Q_SLOTS:
    // The milliseconds in the name give each test a new database, so each begins as a terminal
    // that was never set up.
    void init() { QVERIFY(ground_.open(QStringLiteral("walk-%1.db").arg(QDateTime::currentMSecsSinceEpoch()))); }
    void cleanup() {
        ground_.close();
        // The flavour belongs to the process; without this, the kitchen display test would leave
        // its own to the next one.
        Config::setAppFlavor(Flavor::VORN);
    }

    // The empty prefix leaves the picture names of this walk bare; other walks put their own in
    // front so as not to overwrite them.
    void defaultFlavourEndsOnTheTableScreen() {
        QString ended;
        firstStart(QString(), ended);
        QCOMPARE(ended, routes::kTable);
    }

    void kitchenDisplayReachesItsScreen() {
        // The stored choice and the running flavour are set together before the first start, so
        // that neither contradicts the other.
        Pref::instance().set(key::SELECTED_FLAVOR, "KDS");
        Config::setAppFlavor(Flavor::KDS);
        QString ended;
        firstStart("kds-", ended);
        QCOMPARE(ended, routes::kKds);

        // The next start finds the account and the terminal: the PIN, then the kitchen display's home on
        // the program's services.
        auto app = services();
        Program::Options po;
        // The same folder as in the first start, so the program finds the data that start left
        // behind.
        po.dataDir = ground_.path();
        Program program(*app, po);
        QVERIFY(program.start().ok());
        app->program = &program;
        ui::RootWindow w(*app);
        w.resize(1280, 800);
        w.show();
        w.start();
        QVERIFY(onRoute(*app, QString::fromLatin1(kLockRoute)));
        // Another PIN than in the first start, entered directly at the lock page with no login or
        // registration before it.
        enterPin(w, "2222");
        QVERIFY(onRoute(*app, routes::kKds));
        // The route's name alone would not prove the page, since a placeholder can stand under the
        // same name; the type does.
        QVERIFY(test::waitUntil([&] { return qobject_cast<ui::KdsHomePage*>(w.currentPage()) != nullptr; }));
        shot(w, "kds-restart-first-screen");
        // program was declared after app and so is destroyed before it. Clearing the pointer keeps
        // app from holding on to a program that is gone.
        app->program = nullptr;
    }

    // A later start signs the terminal out from its PIN pad: the sign-out PIN can be cancelled, so can the
    // confirmation (back to the plain pad), and a confirmed sign-out stays on the login page, from which the
    // terminal signs in again, on a small screen.
    void signOutEndsOnTheLoginPageAndSignsInAgain() {
        // The first start is only preparation: it registers the terminal and clears the
        // first-login question, so that the second start opens at the PIN pad.
        QString ended;
        firstStart("signout-", ended);
        QCOMPARE(ended, routes::kTable);

        auto app = services();
        Program::Options po;
        po.dataDir = ground_.path();
        Program program(*app, po);
        QVERIFY(program.start().ok());
        app->program = &program;
        ui::RootWindow w(*app);
        w.resize(800, 600);
        w.show();
        w.start();
        QVERIFY(onRoute(*app, QString::fromLatin1(kLockRoute)));
        // Looked up on each call, since the pad is replaced several times; nullptr when another
        // kind of page is current.
        const auto lockPage = [&]() { return qobject_cast<ui::LockScreenPage*>(w.currentPage()); };
        // Taken while only the plain pad is open. One more page than this means the sign-out pad
        // is on top, and the same number means it has gone.
        const int base = app->nav.depth();  // the home router and its PIN pad
        // Two taps on the menu button open the sign-out pad. Depth alone would not tell which page
        // came, so the Cancel button, which the plain pad lacks, is asked for too. A failed check
        // leaves only the lambda, but the test is still reported as failed.
        const auto doubleTapMenu = [&]() {
            QVERIFY(lockPage());
            lockPage()->menuButton()->click();
            lockPage()->menuButton()->click();
            QVERIFY(test::waitUntil([&]() { return app->nav.depth() == base + 1 && lockPage() && lockPage()->cancelButton(); }));
        };
        // True only when the extra page is gone and the pad shows neither a Cancel button nor a
        // purpose, so a sign-out pad left behind is not mistaken for the plain one.
        const auto plainPad = [&]() {
            return app->nav.depth() == base && lockPage() && !lockPage()->cancelButton() && !lockPage()->purpose()->isVisible();
        };
        // Also the basis of the two lambdas above: if the plain pad had a Cancel button, they
        // could not tell the pads apart.
        QVERIFY2(lockPage() && !lockPage()->cancelButton(), "the plain staff PIN cannot be skipped");

        doubleTapMenu();
        shot(w, "signout-pin");
        // The pad has to say why it asks, as it otherwise looks like the ordinary one.
        QVERIFY(lockPage()->purpose()->isVisible());
        lockPage()->cancelButton()->click();
        QVERIFY(test::waitUntil(plainPad));
        // Escape leaves it as Cancel does.
        doubleTapMenu();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(test::waitUntil(plainPad));

        doubleTapMenu();
        // A valid PIN does not sign out yet; it only leads to the question.
        enterPin(w, "1234");
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        shot(w, "signout-confirm");
        // Declining must bring back the pad without a Cancel button, so the terminal stays locked
        // and the PIN just entered does not open it.
        QVERIFY(question(w)->press("Cancel"));
        QVERIFY(test::waitUntil(plainPad));
        shot(w, "signout-cancelled");

        doubleTapMenu();
        enterPin(w, "1234");
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        QVERIFY(question(w)->press("Confirm"));
        QVERIFY(onRoute(*app, routes::kLogin));
        // Gives any late navigation time to happen, such as one from the home check with its 50 ms
        // delay. The stack must then still be the login page and nothing else, with no way back to
        // the signed-out session.
        test::spin(600);
        QCOMPARE(app->nav.names(), QStringList{routes::kLogin});
        shot(w, "signout-login");
        // Pages may not have pushed the window beyond the small screen it was opened at.
        QVERIFY(w.width() <= 800 && w.height() <= 600);

        // Signing in again: the password view, registration, the PIN, the tables.
        QPushButton* withPassword = button(w.currentPage(), "Would you like to login with username and password instead ?");
        QVERIFY(withPassword);
        withPassword->click();
        auto* email = w.currentPage()->findChild<QLineEdit*>("email");
        auto* password = w.currentPage()->findChild<QLineEdit*>("password");
        QVERIFY(email && password);
        email->setText("demo@vorn.local");
        password->setText("vorn-demo-2468");
        button(w.currentPage(), "Login")->click();
        QVERIFY(onRoute(*app, routes::kTerminal));
        // Another terminal than the first time, so the walk also covers a change of terminal on
        // the same database.
        QVERIFY(test::waitUntil([&]() { return button(w.currentPage(), "Front Counter") != nullptr; }));
        button(w.currentPage(), "Front Counter")->click();
        QVERIFY(test::waitUntil([&]() { return button(w.currentPage(), "Register") != nullptr; }));
        button(w.currentPage(), "Register")->click();
        QVERIFY(onRoute(*app, QString::fromLatin1(kLockRoute)));
        enterPin(w, "1234");
        // The first-login question may already stand over the table screen, in which case the
        // tables are the previous route.
        QVERIFY(test::waitUntil([&]() { return app->nav.currentName() == routes::kTable || app->nav.previousName() == routes::kTable; }));
        shot(w, "signout-signed-in-again");
        QVERIFY(w.width() <= 800 && w.height() <= 600);
        // A fresh login asks the first-login question again: answered, so nothing waits on this window.
        QVERIFY(test::waitUntil([&]() { return question(w) != nullptr; }));
        QVERIFY(question(w)->press("Cancel"));
        QVERIFY(test::waitUntil([&]() { return !Pref::instance().get(key::FIRST_LOGIN); }));
        test::spin(100);
        while (app->nav.depth() > 0) app->nav.pop();
        // Objects given to deleteLater() normally wait for the event loop. Sending these events
        // now destroys the popped pages while the program they work with still exists; only then
        // is the pointer cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app->program = nullptr;
    }

    // Every route the shell or an area names has a page in the window's table, registered by its area.
    void everyNamedRouteHasAPage() {
        // The window is neither shown nor started: its constructor alone has to fill the route
        // table.
        auto app = services();
        ui::RootWindow w(*app);
        // Kept by hand and compared in both directions, so a new route needs an entry here as well
        // as a registered page. With only one of the two the test fails and gives the name.
        const QStringList named = {routes::kSplash,
                                   routes::kHome,
                                   routes::kLogin,
                                   routes::kTerminal,
                                   QString::fromLatin1(kLockRoute),
                                   QString::fromLatin1(kLockerRoute),
                                   routes::kCodePatch,
                                   routes::kWeb,
                                   routes::kTable,
                                   routes::kRetailOrder,
                                   routes::kOnlineOrders,
                                   routes::kAttendance,
                                   routes::kKiosk,
                                   routes::kKds,
                                   routes::kCustomer,
                                   routes::kAddCustomer,
                                   routes::kUnpaid,
                                   routes::kSettings,
                                   routes::kPayment,
                                   routes::kPayLater,
                                   routes::kPaymentSettings,
                                   routes::kPaymentTerminal,
                                   routes::kSmartPaySettings,
                                   routes::kPaymentFlow,
                                   routes::kPaymentWebView,
                                   routes::kPayItNowQr,
                                   routes::kUnconfirmedRefunds,
                                   routes::kOrder,
                                   routes::kTableGuests,
                                   routes::kTableTickets,
                                   routes::kKioskOrders,
                                   routes::kOnlineOrderList,
                                   routes::kOnlineReadyTime,
                                   routes::kShifts,
                                   routes::kTerminalReport,
                                   shiftroutes::kForceClockout,
                                   shiftroutes::kVoidUnpaid,
                                   routes::kGeneralSettings,
                                   routes::kSettingsSearch,
                                   routes::kAdminCode,
                                   routes::kAdminTools,
                                   routes::kDiagnosis,
                                   routes::kClusterHead,
                                   routes::kOrderSettings,
                                   routes::kScreenOptions,
                                   routes::kDineInTable,
                                   routes::kShiftOptions,
                                   routes::kCategoryGrouping,
                                   routes::kPriceTag,
                                   routes::kAddOnFeatures,
                                   routes::kPrintOptions,
                                   routes::kProducts,
                                   routes::kCategoryListing,
                                   routes::kModifierListing,
                                   routes::kProductLabel,
                                   routes::kKioskSettings,
                                   routes::kOnlineOptions,
                                   routes::kSyncInfo,
                                   routes::kReupload,
                                   routes::kDataDownload,
                                   routes::kSyncProgress,
                                   routes::kKdsTicket,
                                   routes::kKdsSettings,
                                   routes::kCashUpListing,
                                   routes::kGetCash,
                                   shiftroutes::kTerminalCashUp,
                                   shiftroutes::kCashupPreview,
                                   shiftroutes::kVarianceReason,
                                   shiftroutes::kCashFlow,
                                   routes::kCustomerTransactions,
                                   routes::kVouchers,
                                   routes::kVoucherCode,
                                   routes::kCouponDialog,
                                   customerroutes::kStatement,
                                   customerroutes::kAccountPayment,
                                   customerroutes::kVoucherCustomer,
                                   routes::kCustomerSelect,
                                   routes::kDrawerSettings,
                                   routes::kPrinterSetting,
                                   routes::kPrinterProducts,
                                   routes::kPrinterListing,
                                   routes::kKioskCart,
                                   routes::kKioskCombo,
                                   routes::kKioskComboOffer,
                                   routes::kKioskMenu,
                                   routes::kPagerEntry,
                                   routes::kKioskPaymentChoice,
                                   routes::kKioskOrderPlaced,
                                   routes::kKioskProduct,
                                   routes::kKioskSuggestions,
                                   routes::kOnlineOrderReminder,
                                   routes::kOnlineOrderAccept,
                                   routes::kOnlineOrderAlert,
                                   routes::kOnlineInProcessing,
                                   routes::kOnlineRejectReason,
                                   routes::kOnlineSelectedOrder,
                                   routes::kOnlineOrderSettings,
                                   routes::kOnlineKitchenMessage,
                                   routes::kCustomerDetails,
                                   routes::kDisclaimer,
                                   routes::kTicketCompleted,
                                   routes::kDisplayPictures,
                                   routes::kKioskCarousel,
                                   routes::kSelfKioskSettings,
                                   routes::kCustomerSupport,
                                   routes::kTableBookings,
                                   bookingroutes::kTimeline,
                                   bookingroutes::kDayList,
                                   bookingroutes::kForm,
                                   bookingroutes::kList,
                                   bookingroutes::kListDay,
                                   routes::kServiceCall,
                                   routes::kKioskOrderAlert};
        for (const QString& name : named) QVERIFY2(w.routes().find(name), qPrintable(name));
        // A page registered under a name no area declares is reached by nobody: the list names them all.
        QStringList unnamed;
        // The opposite direction: collects all the strays first, so that one failure names every
        // one of them.
        for (const QString& name : w.routes().names())
            if (!named.contains(name)) unnamed << name;
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // A stand-in page over another one is no dead end: its Back key, Escape and the mouse's back button each
    // close it; the first page of the stack has no way back to offer.
    void placeholdersHaveAWayBack() {
        auto app = services();
        ui::RootWindow w(*app);
        w.resize(800, 600);
        w.show();
        // The mouse click below goes to the native window, which has to be on screen to receive
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        app->nav.replaceAll(routes::kSettings);
        QVERIFY(!button(w.currentPage(), "‹ Back"));
        // goBack() answers whether there was anything to go back to; with a single page it must
        // refuse and leave that page in place.
        QVERIFY(!w.goBack());
        // Each entry pairs a name for the failure message with the action. The lambdas look up the
        // button or window when they run, so each round presses the Back key of the page it has
        // just opened.
        const std::vector<std::pair<const char*, std::function<void()>>> ways = {
            {"Back key", [&]() { button(w.currentPage(), "‹ Back")->click(); }},
            {"Escape", [&]() { QTest::keyClick(&w, Qt::Key_Escape); }},
            {"mouse back button", [&]() { QTest::mouseClick(w.windowHandle(), Qt::BackButton, {}, QPoint(400, 300)); }},
        };
        for (const auto& [way, press] : ways) {
            // open() puts the page on top of the settings page, while replaceAll() above made that
            // one the bottom of the stack.
            app->nav.open(routes::kCustomer);
            QCOMPARE(app->nav.currentName(), routes::kCustomer);
            QVERIFY2(button(w.currentPage(), "‹ Back"), way);
            shot(w, "placeholder-back");
            press();
            QVERIFY2(onRoute(*app, routes::kSettings, 2000), way);
            // Exactly one page was closed: each round ends with the single settings page the next
            // one starts from.
            QCOMPARE(app->nav.depth(), 1);
        }
    }

    // The settings are in place before initializeTimer() is called, and the table screen is there
    // for the lock to cover.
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
        // With the duration set to "1" and no input at all, the lock page has to arrive within 3
        // s.
        QVERIFY(onRoute(*app, QString::fromLatin1(kLockRoute), 3000));
        // Waits on with the lock page already showing, to give a second lock the chance to appear.
        test::spin(1500);
        // The table screen and one lock page make 2; a timer that locked again over the first lock
        // would make it 3.
        QCOMPARE(app->nav.depth(), 2);
    }
};

// Supplies main() and the QApplication the window needs; the .moc beside it carries the
// meta-object code of the test class defined here.
QTEST_MAIN(StartupWalkTest)
#include "StartupWalkTest.moc"
