/*
 * Drives the settings screens by real navigation in a RootWindow that sits on a DemoProgram, which
 * init() builds and cleanup() destroys around each test. A test opens a route, polls with
 * waitPage() until a page of the wanted type is current, then works its widgets and checks the
 * result. Preferences go through the Pref singleton, so a value set halfway through a test still
 * holds for its later steps. Two tests reach the administration tools by typing a four-digit code
 * and leave by the page's own back button, then wait for the settings route before opening
 * anything else; the third opens the tools directly.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "BackofficeSim.h"
#include "app/GlobalStateController.h"
#include "app/Program.h"
#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "base/Config.h"
#include "base/PrefKeys.h"
#include "data/DataSettings.h"
#include "printing/PrintingSettings.h"
#include "tables/TablesSettings.h"
#include "base/SettingsSearch.h"
#include "base/ui/AppStyle.h"
#include "base/ui/SearchWrapper.h"
#include "base/ui/SettingsList.h"
#include "base/ui/SettingsWidget.h"
#include "core/Clock.h"
#include "session/AppServices.h"
#include "settings/SettingsRoutes.h"
#include "settings/ui/AdminCodePage.h"
#include "settings/ui/AdminToolsPage.h"
#include "settings/ui/DiagnosisPage.h"
#include "settings/ui/SearchPage.h"
#include "settings/ui/SettingsHomePage.h"
#include "store/Store.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"

using namespace vorn;

// The settings home, General Settings, the search, the access code, the administration tools and the
// diagnosis screen in the program's window, on both screen sizes with 60-character names.
class SettingsScreensTest : public QObject {
    Q_OBJECT

private:
    // Each RootWindow is a local variable built on *demo_->app, so it is gone when the test
    // function returns, before cleanup() resets this pointer.
    std::unique_ptr<test::DemoProgram> demo_;

    // QVERIFY returns from the function it stands in. A failed shot therefore marks the test as
    // failed but ends only this helper, and the caller carries on.
    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name)); }
    Pref& pref() { return Pref::instance(); }
    // Polls until the current page casts to T and returns it. The lambda overwrites p on each
    // poll, so after a timeout the result is null from the last failed cast. A page of that type
    // that is already current is returned at once.
    template <class T>
    T* waitPage(ui::RootWindow& w) {
        T* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<T*>(w.currentPage())) != nullptr; }, 3000);
        return p;
    }
    // The window size is compared first, because a layout with a larger minimum can hold a
    // top-level window above the size that resize() asked for. After that the page's own minimum
    // width must fit, and its visible push buttons must be at least 44 high.
    void fits(ui::RootWindow& w, QSize size) {
        QCOMPARE(w.size(), size);
        QWidget* p = w.currentPage();
        QVERIFY(p);
        QVERIFY2(p->minimumSizeHint().width() <= size.width(), qPrintable(QString::number(p->minimumSizeHint().width())));
        // findChildren() walks the whole subtree. A QToolButton is not a QPushButton, so tool
        // buttons are not measured here.
        for (auto* b : p->findChildren<QPushButton*>())
            if (b->isVisible()) QVERIFY2(b->height() >= 44, qPrintable(b->text()));
    }
    // Returns titles in list order. isVisibleTo(page) tells whether a row is hidden below the
    // page, whatever the state of the window, so the result shows what the search box and the
    // preferences left in.
    std::vector<QString> visibleRows(ui::AdminToolsPage* page) {
        std::vector<QString> out;
        for (auto* r : page->list()->rows())
            if (r->isVisibleTo(page)) out.push_back(r->title());
        return out;
    }
    // No confirming key follows the digits: the callers type four and then wait for what the code
    // page does by itself, while two digits leave it half filled.
    void typeCode(ui::AdminCodePage* code, const QString& digits) {
        for (QChar c : digits) code->press(QString(c));
    }

private Q_SLOTS:
    void init() {
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
        demo_ = std::make_unique<test::DemoProgram>();
        // A terminal signed in without a staff member or a name, and no venue downloaded.
        test::DemoProgram::Setup setup;
        setup.demoVenue = false;
        // The result is the failure text, so an empty string means that the program started. The
        // lambda clears the two preferences that would otherwise name a staff member and the
        // terminal.
        const QString failed = demo_->start(
            QStringLiteral("settings"),
            [](Pref& p) {
                p.remove(key::STAFF_ID);
                p.remove(key::termoinal_name);
            },
            setup);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanup() {
        // The flavor is held by Config and not by demo_. Resetting it here also covers a test that
        // returned early on a failed check while KIOSK was set.
        Config::setAppFlavor(Flavor::VORN);
        demo_.reset();
    }

    void theScreensOnBothSizesWithLongNames() {
        // "Harbour Lights " with its final space is 15 characters, and 45 more make 60. W is among
        // the widest letters, so the text strains the layouts more than an ordinary name would.
        const std::string sixty = std::string("Harbour Lights ") + std::string(45, 'W');
        QCOMPARE(sixty.size(), size_t(60));
        pref().set(key::termoinal_name, sixty);
        pref().set(key::USER_NAME, sixty);
        // One window serves both sizes and both flavors. Each section opens its page above the
        // settings route and takes it away again, so the next section starts from the same place.
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            for (Flavor f : {Flavor::VORN, Flavor::KIOSK}) {
                Config::setAppFlavor(f);
                // Going back to the table route first means that the settings page is opened after
                // the flavor was switched, which the tile count below depends on.
                demo_->app->nav.replaceAll(routes::kTable);
                demo_->app->nav.open(routes::kSettings);
                auto* home = waitPage<ui::SettingsHomePage>(w);
                QVERIFY(home);
                QCOMPARE(home->tiles().size(), size_t(f == Flavor::KIOSK ? 13 : 12));
                QVERIFY(home->footer()->text().contains(QString::fromStdString(sixty)));
                fits(w, size);
                shot(w, QStringLiteral("home-%1-tiles-").arg(home->tiles().size()) + tag);
            }
            // The inner loop ends on KIOSK, so the remaining screens need the flavor put back.
            Config::setAppFlavor(Flavor::VORN);

            demo_->app->nav.open(routes::kGeneralSettings);
            // General Settings is shown by the same page class as the home, hence the same type
            // here.
            QVERIFY(waitPage<ui::SettingsHomePage>(w));
            fits(w, size);
            shot(w, QStringLiteral("general-") + tag);
            demo_->app->nav.pop();

            demo_->app->nav.open(routes::kSettingsSearch);
            auto* search = waitPage<ui::SearchPage>(w);
            QVERIFY(search);
            QCOMPARE(search->results()->count(), 0);
            QTest::keyClicks(search->box(), QStringLiteral("void"));
            // A lower bound, so entries added to the search list later do not break the check.
            QVERIFY(search->results()->count() >= 5);
            fits(w, size);
            shot(w, QStringLiteral("search-") + tag);
            demo_->app->nav.pop();

            demo_->app->nav.open(routes::kAdminCode);
            auto* code = waitPage<ui::AdminCodePage>(w);
            QVERIFY(code);
            typeCode(code, QStringLiteral("52"));
            shot(w, QStringLiteral("code-") + tag);
            demo_->app->nav.pop();

            // The two preferences are set opposite to each other before the tools open. With head
            // true local sync is off and the "Local Sync Url" row must be hidden; with head false
            // sync is on and it must show.
            for (bool head : {true, false}) {
                pref().set(key::CLUSTER_HEAD, head);
                pref().set(key::LOCAL_SYNC, !head);
                demo_->app->nav.open(routes::kAdminCode);
                code = waitPage<ui::AdminCodePage>(w);
                typeCode(code, QStringLiteral("5273"));
                auto* tools = waitPage<ui::AdminToolsPage>(w);
                QVERIFY(tools);
                // row() is dereferenced in both passes, so it has to find the row by title even
                // while that row is hidden.
                QCOMPARE(tools->row(QStringLiteral("Local Sync Url"))->isVisibleTo(tools), !head);
                fits(w, size);
                shot(w, QStringLiteral("admin-%1-").arg(head ? QStringLiteral("head") : QStringLiteral("member")) + tag);
                // Back closes the tools and the code beneath them.
                tools->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
                // Without this wait the next pass could open the code page while the old pages are
                // still closing.
                QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kSettings; }));
            }

            demo_->app->nav.open(routes::kDiagnosis);
            auto* diag = waitPage<ui::DiagnosisPage>(w);
            QVERIFY(diag);
            // Lets the event loop run so that the status lines are filled in before they are read.
            test::spin(100);
            QCOMPARE(diag->line(QStringLiteral("Internet connectivity"))->text(), QStringLiteral("Disconnected"));
            // The leading space belongs to the expected text.
            QCOMPARE(diag->line(QStringLiteral("Socket status"))->text(), QStringLiteral(" Offline"));
            fits(w, size);
            shot(w, QStringLiteral("diagnosis-offline-") + tag);
            demo_->app->nav.pop();
        }
    }

    // A result behind the access code: a wrong code keeps the dialog and leaves no title behind; the
    // right one opens the tools narrowed to the result's row, or showing every row when none carries it.
    void searchResultsOpenTheToolsShowingTheirRow() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        demo_->app->nav.replaceAll(routes::kTable);
        demo_->app->nav.open(routes::kSettings);
        QVERIFY(waitPage<ui::SettingsHomePage>(w));
        pref().set(key::LOCAL_SYNC, true);  // so that the head address row is there
        // Walks the real search list, so a new entry that leads to the tools is tested without a
        // change here.
        for (const SearchModel& r : globalSearchList()) {
            if (!opensAdminTools(r.page)) continue;
            // The title travels as a route argument to the code page, which has to hand it on to
            // the tools once the code is accepted.
            demo_->app->nav.open(routes::kAdminCode, searchArgs(QString::fromUtf8(r.title)));
            auto* code = waitPage<ui::AdminCodePage>(w);
            QVERIFY(code);
            typeCode(code, QStringLiteral("5273"));
            auto* tools = waitPage<ui::AdminToolsPage>(w);
            QVERIFY(tools);
            test::spin(30);
            const auto rows = visibleRows(tools);
            // An Advanced result names no single row: the filter must stay empty and more than ten
            // rows must show. For other results the title itself must stand in the search box and
            // its row must be among the visible ones.
            if (r.page == SettingsPage::Advanced) {
                QVERIFY2(rows.size() > 10, r.title);
                QVERIFY(tools->list()->searchBox()->text().isEmpty());
            } else {
                QVERIFY2(std::find(rows.begin(), rows.end(), QString::fromUtf8(r.title)) != rows.end(), r.title);
                QCOMPARE(tools->list()->searchBox()->text(), QString::fromUtf8(r.title));
            }
            tools->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
            QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kSettings; }));
        }

        // With local sync off the head address row is left out: its result opens every row instead.
        pref().set(key::LOCAL_SYNC, false);
        demo_->app->nav.open(routes::kAdminCode, searchArgs(QStringLiteral("Local Sync Url")));
        typeCode(waitPage<ui::AdminCodePage>(w), QStringLiteral("5273"));
        auto* whole = waitPage<ui::AdminToolsPage>(w);
        QVERIFY(whole);
        test::spin(30);
        QVERIFY(whole->list()->searchBox()->text().isEmpty());
        QVERIFY(visibleRows(whole).size() > 10);
        whole->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kSettings; }));

        // The search page's tap, and a wrong code: the dialog stays and the next page gets no title.
        demo_->app->nav.open(routes::kSettingsSearch);
        auto* search = waitPage<ui::SearchPage>(w);
        QTest::keyClicks(search->box(), QStringLiteral("Make Cluster"));
        // Exactly one match is required, because openResult(0) below picks by index.
        QCOMPARE(search->results()->count(), 1);
        search->openResult(0);
        auto* code = waitPage<ui::AdminCodePage>(w);
        QVERIFY(code);
        typeCode(code, QStringLiteral("1111"));
        // Nothing is expected to open, so there is no condition to wait for; a fixed spin gives a
        // wrongly opened page time to appear.
        test::spin(50);
        // The checks ask what is on the stack and not what is current, since a dialog may lie
        // above the code page until closeGetDialog() runs.
        QVERIFY(demo_->app->nav.contains(routes::kAdminCode));
        QVERIFY(!demo_->app->nav.contains(routes::kAdminTools));
        demo_->app->dialogs.closeGetDialog();
        demo_->app->nav.close(demo_->app->nav.idOf(routes::kAdminCode));
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName() == routes::kSettingsSearch; }));
        // Opened without arguments this time. If the title of the abandoned "Make Cluster" result
        // had been kept somewhere, it would turn up in the tools' search box below.
        demo_->app->nav.open(routes::kAdminCode);
        code = waitPage<ui::AdminCodePage>(w);
        typeCode(code, QStringLiteral("5273"));
        auto* tools = waitPage<ui::AdminToolsPage>(w);
        QVERIFY(tools);
        test::spin(30);
        QVERIFY(tools->list()->searchBox()->text().isEmpty());
    }

    void aSwitchStoresOnlyAfterItsQuestion() {
        ui::RootWindow w(*demo_->app);
        w.resize(1366, 768);
        w.show();
        demo_->app->nav.replaceAll(routes::kTable);
        demo_->app->nav.open(routes::kAdminTools);
        auto* tools = waitPage<ui::AdminToolsPage>(w);
        QVERIFY(tools);
        QCheckBox* tax = tools->row(QStringLiteral("Override Default Tax"))->findChild<QCheckBox*>();
        QVERIFY(tax);
        QVERIFY(!pref().get(key::VARIABLE_TAX));
        tax->click();
        // Dialogs are on the same navigation stack as pages, under names that start with
        // "dialog:".
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName().startsWith(QLatin1String("dialog:")); }));
        // The click alone must not flip the box; it changes only once the question is answered
        // with yes.
        QVERIFY(!tax->isChecked());
        // Popping with a JSON value closes the dialog and gives that value as its answer, false
        // for no and true for yes.
        demo_->app->nav.pop(Json(false));
        // A "no" changes nothing that could be waited for, hence a fixed spin. The "yes" below
        // waits on the preference itself.
        test::spin(50);
        QVERIFY(!pref().get(key::VARIABLE_TAX));
        QVERIFY(!tax->isChecked());
        tax->click();
        QVERIFY(test::waitUntil([&] { return demo_->app->nav.currentName().startsWith(QLatin1String("dialog:")); }));
        demo_->app->nav.pop(Json(true));
        QVERIFY(test::waitUntil([&] { return pref().get(key::VARIABLE_TAX); }));
        QVERIFY(tax->isChecked());
    }
};

// QTEST_MAIN supplies main() with a QApplication and runs the private slots as tests, with init()
// and cleanup() around each. The .moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(SettingsScreensTest)
#include "SettingsScreensTest.moc"
