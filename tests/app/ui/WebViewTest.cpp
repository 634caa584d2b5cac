/*
 * Drives the embedded browser page against real HTTP on loopback: once through the whole window
 * and its route table, and once alone with an address that is expected to refuse. The shared
 * ground is opened before the first test and closed after the last. If it cannot open, Qt Test
 * runs neither test.
 */
#include <QPushButton>
#include <QtTest>

#include "BackofficeSim.h"
#include "app/ShellRoutes.h"
#include "app/ui/RootWindow.h"
#include "app/ui/VornWebView.h"
#include "core/Clock.h"
#include "session/AppServices.h"
#include "support/TestSupport.h"
#include "WalkSupport.h"

using namespace vorn;

// The table menu's "Office": the back office's site in the embedded browser, over the route table as the
// window has it, and its way back.
class WebViewTest : public QObject {
    Q_OBJECT

private:
    test::WalkGround ground_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(ground_.open(QStringLiteral("web.db"))); }
    void cleanupTestCase() { ground_.close(); }

    void theOfficeRouteShowsTheSiteAndGoesBack() {
        AppServices app(Pref::instance(), *ground_.db, Clock::instance());
        ui::RootWindow w(app);
        w.show();
        // Opened first so that there is a page to return to: the back button at the end must land
        // on this route.
        app.nav.open(routes::kCodePatch);
        app.nav.open(routes::kWeb);
        QVERIFY(test::onRoute(app, routes::kWeb));
        auto* page = w.findChild<ui::VornWebView*>();
        QVERIFY(page);
        QCOMPARE(page->address(), QUrl(ground_.sim->baseUrl()));
        // The status text turns into the address itself once the site is shown, so equality is the
        // sign of a finished load; the simulator's request log then confirms that the page was
        // fetched.
        const QString shown = page->address().toDisplayString();
        QVERIFY2(test::waitUntil([&]() { return page->status() == shown; }, 30000), qPrintable(page->status()));
        QVERIFY(!ground_.sim->requestsTo(QStringLiteral("/")).empty());
        for (QSize size : {QSize(800, 600), QSize(1366, 768)}) {
            w.resize(size);
            test::spin(500);  // the page draws itself in its own process
            QVERIFY(test::saveShot(w, QStringLiteral("web-view-%1x%2").arg(size.width()).arg(size.height())));
        }
        QPushButton* back = test::visibleButton(page, QStringLiteral("‹ Back"));
        QVERIFY(back);
        QVERIFY(back->height() >= 44);
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(test::onRoute(app, routes::kCodePatch));
    }

    void anUnreachableSiteSaysWhatToDo() {
        ui::VornWebView page(QUrl(QStringLiteral("http://127.0.0.1:9/")), []() {});
        page.resize(800, 600);
        page.show();
        QVERIFY2(test::waitUntil([&]() { return page.status().contains(QStringLiteral("could not be reached")); }, 30000),
                 qPrintable(page.status()));
    }
};

// Written out because QTEST_MAIN would construct the QApplication itself, leaving no place for
// prepareProcess() ahead of it. The exit code is qExec's count of failures.
int main(int argc, char** argv) {
    ui::VornWebView::prepareProcess();
    QApplication app(argc, argv);
    WebViewTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "WebViewTest.moc"
