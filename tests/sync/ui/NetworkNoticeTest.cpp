// The no-network notice as the window draws it, on the two screen sizes.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "base/ui/AppStyle.h"
#include "app/ui/DialogView.h"
#include "base/Dialogs.h"
#include "platform/Connectivity.h"
#include "support/TestSupport.h"
#include "sync/NetworkController.h"
#include "sync/SyncFixture.h"

using namespace vorn;

namespace {
// Reports no network whatever the machine running the test has. lose() emits the change by hand,
// so the test decides when the watcher hears of it.
class ScriptedConnectivity : public Connectivity {
public:
    QString current() const override { return QStringLiteral("none"); }
    void lose() { Q_EMIT changed(QStringLiteral("none")); }
};
}  // namespace

class NetworkNoticeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theNoticeFitsBothScreens() {
        qApp->setStyleSheet(ui::appStyleSheet());
        test::SimOnLoopback office;
        test::Terminal pos(7);
        pos.nav.setHost(nullptr);
        ScriptedConnectivity net;
        NetworkController watcher(*pos.sync, net, &pos.dialogs);
        watcher.onInit();
        net.lose();
        QVERIFY(watcher.offlineNoticeShown());
        // The notice is the route on top of the navigator, and its entry is what the view draws.
        // Both sizes below share this pointer, so the route stays open until the loop is done.
        const RouteEntry* e = pos.nav.entry(pos.nav.currentId());
        QVERIFY(e);
        for (QSize size : {QSize(800, 600), QSize(1366, 768)}) {
            QWidget window;
            window.resize(size);
            // The window is on the stack and owns the view, so each pass deletes both before the
            // next size.
            auto* view = new ui::DialogView(pos.nav, *e, &window);
            // The window has no layout, so the view has to be given its area by hand.
            view->setGeometry(window.rect());
            window.show();
            test::spin(150);
            // The notice offers no button.
            QVERIFY(view->findChildren<QPushButton*>().isEmpty());
            bool found = false;
            // One label holding part of the sentence is enough, so the rest of the wording can
            // change.
            for (auto* l : view->findChildren<QLabel*>()) found = found || l->text().contains(QStringLiteral("Can't see a network"));
            QVERIFY(found);
            QVERIFY(window.width() <= size.width());
            const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
            // Saving a picture does not create a missing folder.
            QDir().mkpath(folder);
            QVERIFY(window.grab().save(
                QDir(folder).filePath(QStringLiteral("sync-network-notice-%1x%2.png").arg(size.width()).arg(size.height()))));
        }
        // A tap outside closes it: the watcher sees it gone.
        pos.nav.close(pos.nav.currentId());
        // Waits rather than checking once, as the watcher need not have noticed by the time
        // close() returns.
        QVERIFY(test::waitUntil([&] { return !watcher.offlineNoticeShown(); }));
    }

    // The refusal of a sign-out while sales wait, as the window shows it: the whole message is readable.
    void theSignOutRefusalFitsTheSmallScreen() {
        qApp->setStyleSheet(ui::appStyleSheet());
        Navigator nav;
        Dialogs dialogs(nav);
        // The count of 12 is passed straight to the message, so no terminal or stored sale is
        // needed here.
        const int id = dialogs.show(Dialogs::formFor("showAlert", Sync::pendingMessage(12, "sign out"), "Sign out"));
        const RouteEntry* e = nav.entry(id);
        QVERIFY(e);
        QWidget window;
        window.resize(800, 600);
        auto* view = new ui::DialogView(nav, *e, &window);
        view->setGeometry(window.rect());
        window.show();
        test::spin(150);
        QVERIFY(window.width() <= 800);
        for (auto* b : view->findChildren<QPushButton*>()) QVERIFY(b->height() >= 44);
        const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
        QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("sync-sign-out-refused-800x600.png"))));
    }
};

int main(int argc, char** argv) {
    // Widgets and qApp need the application to exist first, so it is made before the test object.
    // The number of failed tests becomes the exit code.
    QApplication app(argc, argv);
    NetworkNoticeTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "NetworkNoticeTest.moc"
