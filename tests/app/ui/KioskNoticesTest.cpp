// What a kiosk customer may meet over any screen, drawn in the program's own window at 800x600 and
// 1366x768: the Pay It Now QR dialog, and the two lost-link notices (the blocking one a long press puts
// aside, then the faint line that lets touches through). Each is saved as a picture.
#include <QtTest>

#include "app/GlobalStateController.h"
#include "app/RootViewState.h"
#include "app/ui/LinkNoticeView.h"
#include "base/BaseSettings.h"
#include "payments/PaymentRoutes.h"
#include "session/AppServices.h"
#include "session/SessionSettings.h"
#include "shared/ui/PressTracker.h"
#include "core/Clock.h"
#include "WalkSupport.h"

using namespace vorn;

class KioskNoticesTest : public QObject {
    Q_OBJECT

    static QString sizeName(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

    static bool inside(QWidget& window, QWidget* part) {
        return part && part->isVisible() && window.rect().contains(QRect(part->mapTo(&window, QPoint(0, 0)), part->size()));
    }

private Q_SLOTS:
    void cleanup() { ground.close(); }

    void noticesAndQrDialog_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }

    void noticesAndQrDialog() {
        QFETCH(QSize, size);
        QVERIFY(ground.open(QStringLiteral("notices")));
        Pref& pref = Pref::instance();
        pref.set(key::IS_SELF_KIOS, true);
        pref.set(key::LOCAL_SYNC, true);
        SystemClock clock;
        AppServices app(pref, *ground.db, clock);
        ui::RootWindow w(app);
        w.resize(size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // The QR dialog, with a payment text as long as a real one.
        const std::string text = R"({"address":"1","amount":"1234.5","secret": "Ab3dEf6hIj9k","type": "pos","currency": "NZD"})";
        const int qr = app.nav.open(routes::kPayItNowQr, Json{{"text", text}});
        QVERIFY(test::waitUntil([&] { return w.widgetFor(qr) != nullptr; }));
        QWidget* page = w.widgetFor(qr);
        QVERIFY(inside(w, page));
        QAbstractButton* close = nullptr;
        for (auto* b : page->findChildren<QAbstractButton*>())
            if (b->isVisible()) close = b;
        QVERIFY2(inside(w, close) && close->height() >= 44, "the QR dialog's close is shown and touch-sized");
        QVERIFY(test::saveShot(w, QStringLiteral("kiosk-payitnow-qr-") + sizeName(size)));
        app.nav.close(qr);

        // The link drops: the blocking notice covers the window, a long press leaves the faint line.
        GlobalStateController global(pref);
        w.rootState().watchLink(&global);
        global.setLocalLinkConnected(false);
        QWidget* block = w.linkNoticeBlock();
        QVERIFY(test::waitUntil([&] { return block->isVisible(); }));
        QCOMPARE(block->geometry(), w.rect());
        auto* words = block->findChild<QLabel*>(QStringLiteral("linkNoticeText"));
        QVERIFY(words && words->text().startsWith(QStringLiteral("Whoops! Looks like we lost connection")));
        QVERIFY(inside(w, words));
        QVERIFY2(words->heightForWidth(words->width()) <= words->height(), "the notice's text is not cut");
        QVERIFY(test::saveShot(w, QStringLiteral("kiosk-link-lost-") + sizeName(size)));

        QTest::mousePress(block, Qt::LeftButton, {}, block->rect().center());
        QTest::qWait(ui::PressTracker::kLongPressMs + 100);
        QTest::mouseRelease(block, Qt::LeftButton, {}, block->rect().center());
        QVERIFY(test::waitUntil([&] { return !block->isVisible() && w.linkNoticeText()->isVisible(); }));
        QLabel* line = w.linkNoticeText();
        QCOMPARE(line->text(), QStringLiteral("Local Sync Disconnected"));
        QVERIFY(line->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(inside(w, line));
        QVERIFY2(line->heightForWidth(line->width()) <= line->height(), "the line is not cut");
        QVERIFY(test::saveShot(w, QStringLiteral("kiosk-link-down-") + sizeName(size)));

        global.setLocalLinkConnected(true);
        QVERIFY(test::waitUntil([&] { return !block->isVisible() && !line->isVisible(); }));
        w.rootState().watchLink(nullptr);
        while (app.nav.depth() > 0) app.nav.pop();
    }

private:
    test::WalkGround ground;
};

QTEST_MAIN(KioskNoticesTest)
#include "KioskNoticesTest.moc"
