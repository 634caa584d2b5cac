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
#include "support/TestSupport.h"

using namespace vorn;

// The settings home, General Settings, the search, the access code, the administration tools and the
// diagnosis screen in the program's window, on both screen sizes with 60-character names.
class SettingsScreensTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<sim::BackofficeSim> sim_;
    std::unique_ptr<store::Store> db_;
    std::unique_ptr<AppServices> app_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<GlobalStateController> global_;
    SystemClock clock_;

    void shot(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QDir().mkpath(folder);
        test::spin(150);
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("settings-") + name + ".png")));
    }
    Pref& pref() { return Pref::instance(); }
    template <class T>
    T* waitPage(ui::RootWindow& w) {
        T* p = nullptr;
        test::waitUntil([&] { return (p = qobject_cast<T*>(w.currentPage())) != nullptr; }, 3000);
        return p;
    }
    void fits(ui::RootWindow& w, QSize size) {
        QCOMPARE(w.size(), size);
        QWidget* p = w.currentPage();
        QVERIFY(p);
        QVERIFY2(p->minimumSizeHint().width() <= size.width(), qPrintable(QString::number(p->minimumSizeHint().width())));
        for (auto* b : p->findChildren<QPushButton*>())
            if (b->isVisible()) QVERIFY2(b->height() >= 44, qPrintable(b->text()));
    }
    std::vector<QString> visibleRows(ui::AdminToolsPage* page) {
        std::vector<QString> out;
        for (auto* r : page->list()->rows())
            if (r->isVisibleTo(page)) out.push_back(r->title());
        return out;
    }
    void typeCode(ui::AdminCodePage* code, const QString& digits) {
        for (QChar c : digits) code->press(QString(c));
    }

private Q_SLOTS:
    void init() {
        QVERIFY(dir_.isValid());
        Pref::install(Pref::inMemory());
        sim_ = std::make_unique<sim::BackofficeSim>();
        QVERIFY(sim_->listen(0));
        qputenv("VORN_SERVER", sim_->baseUrl().toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
        pref().set(key::TERMINAL_ID, "1");
        pref().set(key::USER_ID, "42");
        pref().set(key::TOKEN, "demo-token");
        pref().set(key::FIRST_LOGIN, false);
        auto s = store::Store::open(dir_.path(), QStringLiteral("settings-%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
        QVERIFY(s.ok());
        db_ = std::move(*s);
        app_ = std::make_unique<AppServices>(pref(), *db_, clock_);
        Program::Options o;
        o.dataDir = dir_.path();
        program_ = std::make_unique<Program>(*app_, o);
        QVERIFY(program_->start().ok());
        app_->program = program_.get();
        global_ = program_->makeGlobalState();
        app_->duties = nullptr;
        qApp->setStyleSheet(ui::appStyleSheet());
    }
    void cleanup() {
        Config::setAppFlavor(Flavor::VORN);
        global_.reset();
        program_.reset();
        app_.reset();
        db_.reset();
        sim_.reset();
        Pref::install(nullptr);
    }

    void theScreensOnBothSizesWithLongNames() {
        const std::string sixty = std::string("Harbour Lights ") + std::string(45, 'W');
        QCOMPARE(sixty.size(), size_t(60));
        pref().set(key::termoinal_name, sixty);
        pref().set(key::USER_NAME, sixty);
        ui::RootWindow w(*app_);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            for (Flavor f : {Flavor::VORN, Flavor::KIOSK}) {
                Config::setAppFlavor(f);
                app_->nav.replaceAll(routes::kTable);
                app_->nav.open(routes::kSettings);
                auto* home = waitPage<ui::SettingsHomePage>(w);
                QVERIFY(home);
                QCOMPARE(home->tiles().size(), size_t(f == Flavor::KIOSK ? 13 : 12));
                QVERIFY(home->footer()->text().contains(QString::fromStdString(sixty)));
                fits(w, size);
                shot(w, QStringLiteral("home-%1-tiles-").arg(home->tiles().size()) + tag);
            }
            Config::setAppFlavor(Flavor::VORN);

            app_->nav.open(routes::kGeneralSettings);
            QVERIFY(waitPage<ui::SettingsHomePage>(w));
            fits(w, size);
            shot(w, QStringLiteral("general-") + tag);
            app_->nav.pop();

            app_->nav.open(routes::kSettingsSearch);
            auto* search = waitPage<ui::SearchPage>(w);
            QVERIFY(search);
            QCOMPARE(search->results()->count(), 0);
            QTest::keyClicks(search->box(), QStringLiteral("void"));
            QVERIFY(search->results()->count() >= 5);
            fits(w, size);
            shot(w, QStringLiteral("search-") + tag);
            app_->nav.pop();

            app_->nav.open(routes::kAdminCode);
            auto* code = waitPage<ui::AdminCodePage>(w);
            QVERIFY(code);
            typeCode(code, QStringLiteral("52"));
            shot(w, QStringLiteral("code-") + tag);
            app_->nav.pop();

            for (bool head : {true, false}) {
                pref().set(key::CLUSTER_HEAD, head);
                pref().set(key::LOCAL_SYNC, !head);
                app_->nav.open(routes::kAdminCode);
                code = waitPage<ui::AdminCodePage>(w);
                typeCode(code, QStringLiteral("5273"));
                auto* tools = waitPage<ui::AdminToolsPage>(w);
                QVERIFY(tools);
                QCOMPARE(tools->row(QStringLiteral("Local Sync Url"))->isVisibleTo(tools), !head);
                fits(w, size);
                shot(w, QStringLiteral("admin-%1-").arg(head ? QStringLiteral("head") : QStringLiteral("member")) + tag);
                // Back closes the tools and the code beneath them.
                tools->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
                QVERIFY(test::waitUntil([&] { return app_->nav.currentName() == routes::kSettings; }));
            }

            app_->nav.open(routes::kDiagnosis);
            auto* diag = waitPage<ui::DiagnosisPage>(w);
            QVERIFY(diag);
            test::spin(100);
            QCOMPARE(diag->line(QStringLiteral("Internet connectivity"))->text(), QStringLiteral("Disconnected"));
            QCOMPARE(diag->line(QStringLiteral("Socket status"))->text(), QStringLiteral(" Offline"));
            fits(w, size);
            shot(w, QStringLiteral("diagnosis-offline-") + tag);
            app_->nav.pop();
        }
    }

    // A result behind the access code: a wrong code keeps the dialog and leaves no title behind; the
    // right one opens the tools narrowed to the result's row, or showing every row when none carries it.
    void searchResultsOpenTheToolsShowingTheirRow() {
        ui::RootWindow w(*app_);
        w.resize(1366, 768);
        w.show();
        app_->nav.replaceAll(routes::kTable);
        app_->nav.open(routes::kSettings);
        QVERIFY(waitPage<ui::SettingsHomePage>(w));
        pref().set(key::LOCAL_SYNC, true);  // so that the head address row is there
        for (const SearchModel& r : globalSearchList()) {
            if (!opensAdminTools(r.page)) continue;
            app_->nav.open(routes::kAdminCode, searchArgs(QString::fromUtf8(r.title)));
            auto* code = waitPage<ui::AdminCodePage>(w);
            QVERIFY(code);
            typeCode(code, QStringLiteral("5273"));
            auto* tools = waitPage<ui::AdminToolsPage>(w);
            QVERIFY(tools);
            test::spin(30);
            const auto rows = visibleRows(tools);
            if (r.page == SettingsPage::Advanced) {
                QVERIFY2(rows.size() > 10, r.title);
                QVERIFY(tools->list()->searchBox()->text().isEmpty());
            } else {
                QVERIFY2(std::find(rows.begin(), rows.end(), QString::fromUtf8(r.title)) != rows.end(), r.title);
                QCOMPARE(tools->list()->searchBox()->text(), QString::fromUtf8(r.title));
            }
            tools->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
            QVERIFY(test::waitUntil([&] { return app_->nav.currentName() == routes::kSettings; }));
        }

        // With local sync off the head address row is left out: its result opens every row instead.
        pref().set(key::LOCAL_SYNC, false);
        app_->nav.open(routes::kAdminCode, searchArgs(QStringLiteral("Local Sync Url")));
        typeCode(waitPage<ui::AdminCodePage>(w), QStringLiteral("5273"));
        auto* whole = waitPage<ui::AdminToolsPage>(w);
        QVERIFY(whole);
        test::spin(30);
        QVERIFY(whole->list()->searchBox()->text().isEmpty());
        QVERIFY(visibleRows(whole).size() > 10);
        whole->findChild<QPushButton*>(QStringLiteral("settingsBack"))->click();
        QVERIFY(test::waitUntil([&] { return app_->nav.currentName() == routes::kSettings; }));

        // The search page's tap, and a wrong code: the dialog stays and the next page gets no title.
        app_->nav.open(routes::kSettingsSearch);
        auto* search = waitPage<ui::SearchPage>(w);
        QTest::keyClicks(search->box(), QStringLiteral("Make Cluster"));
        QCOMPARE(search->results()->count(), 1);
        search->openResult(0);
        auto* code = waitPage<ui::AdminCodePage>(w);
        QVERIFY(code);
        typeCode(code, QStringLiteral("1111"));
        test::spin(50);
        QVERIFY(app_->nav.contains(routes::kAdminCode));
        QVERIFY(!app_->nav.contains(routes::kAdminTools));
        app_->dialogs.closeGetDialog();
        app_->nav.close(app_->nav.idOf(routes::kAdminCode));
        QVERIFY(test::waitUntil([&] { return app_->nav.currentName() == routes::kSettingsSearch; }));
        app_->nav.open(routes::kAdminCode);
        code = waitPage<ui::AdminCodePage>(w);
        typeCode(code, QStringLiteral("5273"));
        auto* tools = waitPage<ui::AdminToolsPage>(w);
        QVERIFY(tools);
        test::spin(30);
        QVERIFY(tools->list()->searchBox()->text().isEmpty());
    }

    void aSwitchStoresOnlyAfterItsQuestion() {
        ui::RootWindow w(*app_);
        w.resize(1366, 768);
        w.show();
        app_->nav.replaceAll(routes::kTable);
        app_->nav.open(routes::kAdminTools);
        auto* tools = waitPage<ui::AdminToolsPage>(w);
        QVERIFY(tools);
        QCheckBox* tax = tools->row(QStringLiteral("Override Default Tax"))->findChild<QCheckBox*>();
        QVERIFY(tax);
        QVERIFY(!pref().get(key::VARIABLE_TAX));
        tax->click();
        QVERIFY(test::waitUntil([&] { return app_->nav.currentName().startsWith(QLatin1String("dialog:")); }));
        QVERIFY(!tax->isChecked());
        app_->nav.pop(Json(false));
        test::spin(50);
        QVERIFY(!pref().get(key::VARIABLE_TAX));
        QVERIFY(!tax->isChecked());
        tax->click();
        QVERIFY(test::waitUntil([&] { return app_->nav.currentName().startsWith(QLatin1String("dialog:")); }));
        app_->nav.pop(Json(true));
        QVERIFY(test::waitUntil([&] { return pref().get(key::VARIABLE_TAX); }));
        QVERIFY(tax->isChecked());
    }
};

QTEST_MAIN(SettingsScreensTest)
#include "SettingsScreensTest.moc"
