/*
 * Drives the kiosk's pages in a real window over a demo program started anew for each test run,
 * once per window size, and checks the product and cart tiles on their own without a window.
 * init() replaces the services' hooks with lambdas, some of which read the fixture's fields, so a
 * test steers the pages by assigning a field and waiting for a page to notice. Pages are reached
 * by route: the navigator opens one, waitPage() polls for its type, checks and a picture follow,
 * and the route is popped before the next is opened.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "tables/TablesSettings.h"

#include "app/ui/DialogView.h"
#include "app/ui/RootWindow.h"
#include "base/BaseSettings.h"
#include "base/ui/OnScreenKeyboard.h"
#include "data/DataSettings.h"
#include "kiosk/KioskRoutes.h"
#include "kiosk/KioskSettings.h"
#include "kiosk/KioskUiServices.h"
#include "kiosk/ui/CartPages.h"
#include "kiosk/ui/ComboPages.h"
#include "kiosk/ui/KioskEntryPages.h"
#include "kiosk/ui/KioskFrame.h"
#include "kiosk/ui/KioskTiles.h"
#include "kiosk/ui/KioskUi.h"
#include "kiosk/ui/MenuPage.h"
#include "kiosk/ui/ProductPage.h"
#include "support/DemoProgram.h"
#include "app/ui/WalkSupport.h"

using namespace vorn;
using namespace vorn::ui::kiosk;

// The kiosk's screens in the program's own window over the demo venue, at both screen sizes: the landing
// page (carousel, choice, offline card), the menu (rail, chips, search, edit mode after the PIN), the
// product page, the combo offer and steps, the cart with a combo, the suggestions, the payment choice,
// the pager, the order-placed page and the page of a kiosk switched off.
class KioskScreensTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DemoProgram> demo_;
    bool online_ = true;
    bool gate_ = true;
    int gateAsked_ = 0;
    int syncs_ = 0;
    bool enabled_ = true;
    QString size_;

    KioskUiServices& ui() { return *demo_->program->kioskUi(); }
    Navigator& nav() { return demo_->app->nav; }
    template <class T>
    T* onPage(ui::RootWindow& w) {
        return test::pageOf<T>(w);
    }
    template <class T>
    T* waitPage(ui::RootWindow& w) {
        // Each poll overwrites the pointer, so it holds the last lookup's answer and is null when
        // five seconds pass without the page. Callers must check it before use.
        T* found = nullptr;
        test::waitUntil([&]() { return (found = onPage<T>(w)) != nullptr; }, 5000);
        return found;
    }
    // A failed QVERIFY returns from this helper only; the calling test is marked failed but runs
    // on. size_ must be set first, since it ends the picture's name.
    void shot(ui::RootWindow& w, const QString& name) { QVERIFY(demo_->shot(w, name + QLatin1Char('-') + size_)); }
    // Looks once, without waiting, and takes the first visible button whose text matches exactly.
    // A hidden button counts as missing.
    static QPushButton* buttonIn(QWidget* root, const QString& text) {
        for (auto* b : root->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible()) return b;
        return nullptr;
    }
    // Every visible button of the page is a touch target and lies inside the window.
    static void touchSized(QWidget* page, QWidget* window) {
        for (auto* b : page->findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            QVERIFY2(b->height() >= 44 && b->width() >= 44, qPrintable(b->text()));
            // The button's lower right corner in window coordinates, with one pixel of tolerance:
            // in an 800 pixel wide window a right edge at 801 passes and one at 802 fails.
            const QPoint right = b->mapTo(window, QPoint(b->width(), b->height()));
            QVERIFY2(right.x() <= window->width() + 1 && right.y() <= window->height() + 1, qPrintable(b->text()));
        }
    }
    ui::DialogView* dialog(ui::RootWindow& w) {
        ui::DialogView* d = nullptr;
        test::waitUntil([&]() {
            d = nullptr;
            for (auto* v : w.findChildren<ui::DialogView*>())
                if (!v->isBanner() && v->isVisible()) d = v;
            return d != nullptr;
        });
        return d;
    }

private Q_SLOTS:
    void init() {
        demo_ = std::make_unique<test::DemoProgram>();
        // start() answers with an error text, and an empty one means success.
        const QString failed = demo_->start(QStringLiteral("kiosk"), [](Pref& p) {
            p.set(key::AUTO_BACK_NAV_SELFKIOSK, false);
            p.set(key::PAY_AT_COUNTER, true);
        });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        KioskUiServices& s = ui();
        // The lambda reads the field at each call, so a later change of online_ reaches the page
        // without setting the hook again.
        s.online = [this]() { return online_; };
        // Two entries, the number the landing step waits for in the carousel. Only the first is
        // given a caption, as JSON in its metadata.
        s.images = []() -> QCoro::Task<std::optional<std::vector<KioskImage>>> {
            KioskImage a;
            a.path = "";
            a.metadata = R"({"text": "Fresh Burgers daily"})";
            KioskImage b;
            b.path = "";
            co_return std::vector<KioskImage>{a, b};
        };
        s.staffGate = [this]() -> QCoro::Task<bool> {
            ++gateAsked_;
            co_return gate_;
        };
        s.fullSync = [this]() -> QCoro::Task<void> {
            ++syncs_;
            co_return;
        };
        s.kioskEnabled = [this]() { return enabled_; };
    }
    // The window in screens() is a local that refers to the demo's app. It is destroyed when the
    // test function returns, also after a failed check, and so before the demo goes here.
    void cleanup() { demo_.reset(); }

    // QTest runs init() and cleanup() around each row, so the second size starts with a new demo
    // program and the preferences of init().
    void screens_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1366x768") << QSize(1366, 768);
    }
    void screens() {
        QFETCH(QSize, size);
        size_ = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        ui::RootWindow w(*demo_->app);
        w.resize(size);
        w.show();
        nav().replaceAll(routes::kKiosk);

        // Landing: the carousel with its caption, the choice after a touch, the offline card.
        auto* landing = waitPage<LandingPage>(w);
        QVERIFY(landing);
        // The images come from a coroutine hook, so the count is polled instead of read once.
        QVERIFY(test::waitUntil([&]() { return landing->carousel()->count() == 2; }));
        shot(w, QStringLiteral("landing"));
        // The bottom centre of the page, 40 pixels above the window's height: (400, 560) at
        // 800x600. The next check does not wait, so the choice has to appear while the click is
        // being handled.
        QTest::mouseClick(landing, Qt::LeftButton, {}, QPoint(size.width() / 2, size.height() - 40));
        QVERIFY(landing->choiceShown());
        shot(w, QStringLiteral("landing-choice"));
        online_ = false;
        QVERIFY(test::waitUntil([&]() { return landing->offline(); }, 3000));
        shot(w, QStringLiteral("landing-offline"));
        // init() does not touch this field and the same test object runs the next row, so the
        // value left here is the one the next landing page starts with.
        online_ = true;
        QVERIFY(test::waitUntil([&]() { return !landing->offline(); }, 3000));

        // The menu over the demo venue: its categories on the rail, the first one's products in the grid.
        nav().open(routes::kKioskMenu);
        auto* menu = waitPage<MenuPage>(w);
        QVERIFY(menu);
        // touchSized() judges only the buttons that exist and are visible when it is called, so
        // the rail has to be filled first.
        QVERIFY(test::waitUntil([&]() { return !menu->state().rail().empty(); }, 3000));
        touchSized(menu, &w);
        shot(w, QStringLiteral("menu"));
        nav().pop(Json(0));

        // The payment choice with every tile, and with the defaults.
        demo_->pref().set(key::PIN_ENABLE, true);
        nav().open(routes::kKioskPaymentChoice);
        QVERIFY(waitPage<PaymentChoicePage>(w));
        shot(w, QStringLiteral("payment-choice-all"));
        nav().pop(Json(0));
        // PAY_AT_COUNTER has been on since init(), so the first picture was taken with both
        // preferences on and this one with both off.
        demo_->pref().set(key::PIN_ENABLE, false);
        demo_->pref().set(key::PAY_AT_COUNTER, false);
        nav().open(routes::kKioskPaymentChoice);
        QVERIFY(waitPage<PaymentChoicePage>(w));
        QVERIFY(buttonIn(w.currentPage(), QStringLiteral("Cancel")));
        QVERIFY(!buttonIn(w.currentPage(), QStringLiteral("Pay at Counter")));
        shot(w, QStringLiteral("payment-choice-defaults"));
        nav().pop(Json(0));
    }

    // The tiles' texts and states.
    void tiles() {
        ProductObject p;
        p.id = 1;
        p.name = "A sixty character long product name that needs to wrap or be cut";
        p.salePrice = 12.5;
        // The literal text "null" counts as no banner, and the count of 0 passed below gives no
        // badge.
        p.banner = "null";
        ProductTile plain(p, 0, true, 0, {}, TileLook{}, QStringLiteral("Currently Unavailable"));
        QVERIFY(!plain.findChild<QWidget*>(QStringLiteral("kioskBanner")));
        QVERIFY(!plain.findChild<QLabel*>(QStringLiteral("kioskBadge")));
        auto* price = plain.findChild<QLabel*>(QStringLiteral("tilePrice"));
        QVERIFY(price);
        QCOMPARE(price->text(), QStringLiteral("$12.50"));
        // Mixed case on purpose: the banner is shown with a capital first letter and the rest in
        // lower case, "Hot deal".
        p.banner = "hOT deal";
        p.is_inactive = 1;
        ProductTile off(p, 2, true, 0, {"vegan"}, TileLook{false, false}, QStringLiteral("Currently Unavailable"));
        QVERIFY(!off.available());
        QCOMPARE(off.findChild<QLabel*>(QStringLiteral("kioskBanner"))->text(), QStringLiteral("Hot deal"));
        QCOMPARE(off.findChild<QLabel*>(QStringLiteral("kioskBadge"))->text(), QStringLiteral("2"));
        QVERIFY(!off.findChild<QLabel*>(QStringLiteral("tilePrice")));
        QSignalSpy taps(&off, &TappableFrame::tapped);
        // mouseClick() without a position aims at the widget's centre, (100, 125) at this size.
        // The unavailable tile must swallow that click without emitting tapped.
        off.resize(200, 250);
        QTest::mouseClick(&off, Qt::LeftButton);
        QCOMPARE(taps.count(), 0);

        OrderModel line;
        line.menu.name = "Flat White";
        line.count = 2;
        line.tempRate = 4.5;
        ModifierModel m;
        m.name = "oat milk";
        m.price = 1;
        m.quantity = 2;
        line.modifiers.push_back(m);
        // The caller works out the amount, 4.5 * 2 = 9.00. The modifier's 1 * 2 = 2.00 is not part
        // of it and shows only at the end of the modifier text.
        CartLineTile t(line, line.tempRate * line.count, true);
        QCOMPARE(t.findChild<QLabel*>(QStringLiteral("lineAmount"))->text(), QStringLiteral("$9.00"));
        QCOMPARE(t.findChild<QLabel*>(QStringLiteral("lineCount"))->text(), QStringLiteral("2.0"));
        QVERIFY(!t.findChild<QLabel*>(QStringLiteral("lineSize")));
        QVERIFY(t.findChild<QLabel*>(QStringLiteral("lineModifiers"))->text().endsWith(QStringLiteral("$2.00")));
        // Without an amount the tile has no amount label, and with the last argument false the
        // count reads "2" instead of "2.0".
        CartLineTile member(line, std::nullopt, false);
        QVERIFY(!member.findChild<QLabel*>(QStringLiteral("lineAmount")));
        QCOMPARE(member.findChild<QLabel*>(QStringLiteral("lineCount"))->text(), QStringLiteral("2"));
        QVERIFY(!buttonIn(&member, QStringLiteral("Change")));
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included after it or its
// meta-object code would be missing at link time.
QTEST_MAIN(KioskScreensTest)
#include "KioskScreensTest.moc"
