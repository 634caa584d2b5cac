// The service-call and kiosk-order alerts at 800x600 and 1366x768, a long table name among them: each card
// lies inside its window, the key is touch-sized, the kiosk's call has no "Table" caption and the larger
// circle. Each is saved as a picture.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "base/Navigator.h"
#include "base/ui/AppStyle.h"
#include "events/EventRoutes.h"
#include "events/ui/ServiceAlertPages.h"
#include "support/TestSupport.h"

using namespace vorn;

namespace {
// A small 4:3 screen and a wide one; every page is built and checked at both.
const QList<QSize> kSizes = {QSize(800, 600), QSize(1366, 768)};
QString sizeName(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
}  // namespace

class ServiceAlertPagesTest : public QObject {
    Q_OBJECT

    Navigator nav_;

    // Builds the page anew for each size with make, applies the checks common to all alerts, then
    // runs more for what is special to one. The pages are children of a window on the stack and go
    // with it at the end of each round.
    void check(const QString& name, const std::function<QWidget*(QWidget* window)>& make, const std::function<void(QWidget*)>& more = {}) {
        for (const QSize& size : kSizes) {
            QWidget window;
            window.setStyleSheet(ui::appStyleSheet());
            window.resize(size);
            QWidget* page = make(&window);
            // The window has no layout, so the page is stretched over it by hand.
            page->setGeometry(QRect(QPoint(0, 0), size));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Gives layout and painting a moment to settle before anything is measured or grabbed.
            test::spin(100);
            auto* card = page->findChild<QFrame*>(QStringLiteral("alertCard"));
            QVERIFY(card);
            // The card's own position is relative to its parent, so its corner is mapped to the
            // window before comparing.
            const QRect inWindow(card->mapTo(&window, QPoint(0, 0)), card->size());
            QVERIFY2(QRect(QPoint(0, 0), size).contains(inWindow), qPrintable(name + " fits " + sizeName(size)));
            // The card keeps to this limit on the wide screen too; it does not grow with the
            // window.
            QVERIFY(card->width() <= 500 && card->height() <= 400);
            for (auto* b : page->findChildren<QPushButton*>()) {
                QVERIFY2(b->height() >= 44 && b->width() >= 44, qPrintable(b->text() + QStringLiteral(" is touch-sized")));
                // A key may be large enough and still stick out of the card, so its place is
                // checked as well.
                QVERIFY(card->rect().contains(QRect(b->mapTo(card, QPoint(0, 0)), b->size())));
            }
            if (more) more(page);
            const QString folder = qEnvironmentVariable("VORN_SCREENSHOT_DIR", QDir::tempPath());
            QDir().mkpath(folder);
            // One file for each page and size, such as alert-kiosk-order-800x600.png. The folder
            // comes from the environment, or else is the temporary one.
            QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("alert-") + name + "-" + sizeName(size) + ".png")));
        }
    }
    // Builds a service-call page without any connection: the acknowledge callback only notes the
    // id it was given and returns true. Callers that don't press the key leave acked null.
    QWidget* call(const Json& args, QWidget* window, int* acked = nullptr) {
        RouteEntry e;
        e.id = 4;
        e.name = routes::kServiceCall;
        e.args = args;
        return new ui::CustomerAlertPage(
            nav_, e, QTimeZone::utc(),
            [acked](int id) {
                if (acked) *acked = id;
                return true;
            },
            window);
    }

private Q_SLOTS:
    void tableCall() {
        int acked = 0;
        check(
            "service-call-table",
            [&](QWidget* w) {
                return call(Json{{"table", "T12"}, {"item", "WATER"}, {"time", 1762000000123}}, w, &acked);
            },
            [&](QWidget* page) {
                QCOMPARE(page->findChild<QLabel*>(QStringLiteral("requested"))->text(), QStringLiteral("Requested water"));
                QCOMPARE(page->findChild<QLabel*>(QStringLiteral("calledAt"))->text(), QStringLiteral("@  12:26 PM"));
                QVERIFY(page->findChild<QLabel*>(QStringLiteral("tableCaption")));
                // The circle is 100 wide for a table and 200 for the kiosk, which has no caption
                // above its name.
                QCOMPARE(page->findChild<QLabel*>(QStringLiteral("tableBadge"))->width(), 100);
                QVERIFY(!page->findChild<QLabel*>(QStringLiteral("itemPicture"))->pixmap().isNull());
                // The key answers the call; the dialog waits for the answer to come back to close.
                page->findChild<QPushButton*>(QStringLiteral("acknowledge"))->click();
                // The key hands over the id of its own route entry, the 4 set in call().
                QCOMPARE(acked, 4);
            });
    }
    void kioskCall() {
        check(
            "service-call-kiosk",
            [&](QWidget* w) {
                // The table name "Self kiosk" is what marks a call as the kiosk's; there is no
                // separate flag in the arguments.
                return call(Json{{"table", "Self kiosk"}, {"item", "WAITER"}, {"time", 1762003600000}}, w);
            },
            [&](QWidget* page) {
                QVERIFY(!page->findChild<QLabel*>(QStringLiteral("tableCaption")));
                QCOMPARE(page->findChild<QLabel*>(QStringLiteral("tableBadge"))->width(), 200);
            });
    }
    void longNameAndUnknownItem() {
        check(
            "service-call-long",
            [&](QWidget* w) {
                // The name is far too long for the circle and must not push the card past its
                // limits. NAPKINS has no picture, so the label is there but stays empty.
                return call(Json{{"table", "Terrace by the old fig tree, far corner"}, {"item", "NAPKINS"}, {"time", 1762000000123}}, w);
            },
            [&](QWidget* page) { QVERIFY(page->findChild<QLabel*>(QStringLiteral("itemPicture"))->pixmap().isNull()); });
    }
    void kioskOrder() {
        RouteEntry e;
        e.id = 5;
        e.name = routes::kKioskOrderAlert;
        // The route is really opened here, unlike in the service-call tests, because the key on
        // this page closes it through the navigator. The id it returns replaces the 5 set above.
        const int opened = nav_.open(routes::kKioskOrderAlert);
        e.id = opened;
        check(
            "kiosk-order", [&](QWidget* w) { return new ui::KioskAlertPage(nav_, e, w); },
            [&](QWidget* page) {
                QCOMPARE(page->findChild<QLabel*>(QStringLiteral("kioskTitle"))->text(), QStringLiteral("You have a new Kiosk Order"));
            });
        // The pages made in check() are gone by now, so the key is pressed on a fresh one. The
        // click needs no visible window.
        auto* window = new QWidget;
        auto* page = new ui::KioskAlertPage(nav_, e, window);
        page->findChild<QPushButton*>(QStringLiteral("kioskAcknowledge"))->click();
        // This alert closes at once on the key; it waits for no answer from the server, as a
        // service call does.
        QVERIFY(!nav_.isOpen(opened));
        delete window;
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ServiceAlertPagesTest)
#include "ServiceAlertPagesTest.moc"
