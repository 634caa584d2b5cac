// The full sync's progress dialog, "Sync Info" and the history download as the window draws them, on
// the two screen sizes.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "base/ui/AppStyle.h"
#include "support/TestSupport.h"
#include "sync/LoopedController.h"
#include "sync/SyncFixture.h"
#include "sync/SyncRoutes.h"
#include "sync/ui/LoopedApi.h"
#include "sync/ui/SyncInfo.h"
#include "sync/ui/SyncUI.h"

using namespace vorn;

namespace {
const QSize kSizes[] = {QSize(800, 600), QSize(1366, 768)};

// Names the picture after the window's real size, for example sync-info-800x600.png. A failed
// QVERIFY leaves only this helper: the test is marked failed, but its caller runs on.
void save(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(window.width()).arg(window.height()))));
}

// Everything fits the window and every button is a touch target.
void fits(QWidget& window, QWidget* page) {
    // Compares the smallest size the page asks for, not its actual size: the tests set the page to
    // the window's rectangle, so its actual size would tell nothing.
    QVERIFY2(page->minimumSizeHint().width() <= window.width(), qPrintable(QString::number(page->minimumSizeHint().width())));
    QVERIFY2(page->minimumSizeHint().height() <= window.height(), qPrintable(QString::number(page->minimumSizeHint().height())));
    for (auto* b : page->findChildren<QPushButton*>())
        if (b->isVisible()) QVERIFY2(b->height() >= 44, qPrintable(b->text()));
}

// A missing label gives an empty text, so a check on it fails instead of crashing on a null
// pointer.
QString labelText(QWidget* w, const char* name) {
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}
}  // namespace

class SyncPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this once before the first test, so all pages are measured with the
    // application's style.
    void initTestCase() { qApp->setStyleSheet(ui::appStyleSheet()); }

    void theProgressDialogShowsTheStepAndIgnoresBack() {
        for (QSize size : kSizes) {
            test::SimOnLoopback office;
            test::Terminal pos(7);
            pos.logIn();
            pos.nav.setHost(nullptr);
            QWidget window;
            window.resize(size);
            const int id = pos.nav.open(routes::kSyncProgress, Json::object());
            const RouteEntry* e = pos.nav.entry(id);
            QVERIFY(e);
            auto* dialog = new ui::SyncUI(*pos.sync, pos.nav, *e, &window);
            dialog->setGeometry(window.rect());
            window.show();
            // Waits for progress of at least 20 so that the checks and the picture catch a sync
            // under way. The test itself makes no call that starts one.
            QVERIFY(test::waitUntil([&] { return dialog->state().progress() >= 20; }, 20000));
            QVERIFY(labelText(dialog, "syncPercent").endsWith(QLatin1Char('%')));
            fits(window, dialog);
            save(window, QStringLiteral("sync-progress"));
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the next line already sees whether
            // Escape closed the dialog.
            QApplication::sendEvent(dialog, &esc);
            QVERIFY(pos.nav.entry(id));
            // Nobody closes the dialog here: its entry must go by itself, and by then the sync
            // must no longer be running.
            QVERIFY(test::waitUntil([&] { return !pos.nav.entry(id); }, 20000));
            QVERIFY2(!pos.sync->fullSyncRunning(), "closed on the sync's end");
        }
    }

    void syncInfoShowsTheCountsAndEachOutcome() {
        for (QSize size : kSizes) {
            test::SimOnLoopback office;
            test::Terminal pos(7);
            pos.logIn();
            // Gives the page sales to count, which the push below must bring down to zero.
            for (int i = 0; i < 3; ++i) pos.openSale(2);
            // Declared before the window, so the folder outlives the page that was given its path.
            QTemporaryDir dir;
            QWidget window;
            window.resize(size);
            auto* page = new ui::SyncInfo(UnSync::Services{*pos.data, *pos.controller, *pos.sync, &pos.dialogs, dir.path()}, {}, &window);
            page->setGeometry(window.rect());
            window.show();
            test::spin(50);
            fits(window, page);
            save(window, QStringLiteral("sync-info"));
            // Runs the event loop until the push has finished, so the count is read after it.
            QCoro::waitFor(page->state().managedTicketSync());
            QCOMPARE(page->state().counts().unsyncedTickets, int64_t(0));
            // Lets the page redraw with the new counts before the second picture.
            test::spin(50);
            save(window, QStringLiteral("sync-info-pushed"));
        }
    }

    void theHistoryScreenFits() {
        for (QSize size : kSizes) {
            test::SimOnLoopback office;
            test::Terminal pos(7);
            pos.logIn();
            // The page keeps working with this controller, so it is declared before the window and
            // destroyed after it.
            LoopedController history({*pos.pref, pos.clock, *pos.data, *pos.controller});
            QWidget window;
            window.resize(size);
            auto* page = new ui::LoopedApi(history, pos.clock, {}, &window);
            page->setGeometry(window.rect());
            window.show();
            history.start();
            // One stored page is enough to show the screen with progress on it.
            QVERIFY(test::waitUntil([&] { return history.pagesStored() > 0; }));
            test::spin(30);
            fits(window, page);
            save(window, QStringLiteral("sync-history"));
            // The download must also come to its end, and it does so before the controller and the
            // terminal are destroyed.
            QVERIFY(test::waitUntil([&] { return !history.running(); }));
        }
    }
};

QTEST_MAIN(SyncPagesTest)
#include "SyncPagesTest.moc"
