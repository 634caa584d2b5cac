#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/GlobalStateController.h"
#include "app/ui/RootWindow.h"
#include "base/Config.h"
#include "base/BaseSettings.h"
#include "cluster/ClusterSettings.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "kds/KdsSettings.h"
#include "kds/KdsRoutes.h"
#include "kds/ui/KdsHomePage.h"
#include "kds/ui/KdsSettingsPage.h"
#include "kds/ui/KdsTicketCard.h"
#include "kds/ui/WholeItemPage.h"
#include "sales/OrderObject.h"
#include "session/AppServices.h"
#include "session/HomeCheck.h"
#include "shared/ui/LinkIndicator.h"
#include "support/DemoProgram.h"
#include "support/TestSupport.h"
#include "tables/TablesSettings.h"

using namespace vorn;

// The kitchen display as a kitchen terminal shows it, on both screen sizes, with the demo venue's open
// tickets and one ticket of long names: Running, Completed, an overdue card, the enlarged ticket and the
// settings; driven by the keys of the main keyboard and the keypad.
class KdsPagesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::DemoProgram> demo_;

    void shot(QWidget& w, const QString& name) { QVERIFY(demo_->shot(w, name)); }
    Pref& pref() { return Pref::instance(); }
    template <class P>
    P* page(ui::RootWindow& w) {
        return qobject_cast<P*>(w.currentPage());
    }
    ui::KdsHomePage* openHome(ui::RootWindow& w) {
        demo_->app->nav.replaceAll(routes::kKds);
        const bool shown = test::waitUntil([&] {
            auto* p = page<ui::KdsHomePage>(w);
            return p && p->state().started() && !p->state().list(KdsHomeState::Running).empty();
        });
        return shown ? page<ui::KdsHomePage>(w) : nullptr;
    }
    // Each header button is whole (never narrower than its caption or symbol needs), inside the page and a
    // touch target; one that shows its symbol only keeps its caption as tooltip and accessible name.
    static void headerButtonsWhole(QWidget* home) {
        for (const char* name : {"kdsClearAll", "kdsSettings"}) {
            auto* b = home->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(b && b->isVisible(), name);
            QVERIFY2(b->height() >= 44, name);
            QVERIFY2(b->width() >= b->sizeHint().width(), name);
            QVERIFY2(b->mapTo(home, QPoint(b->width(), 0)).x() <= home->width(), name);
            if (b->text().isEmpty()) {
                QVERIFY2(!b->icon().isNull(), name);
                QVERIFY2(!b->accessibleName().isEmpty() && b->toolTip() == b->accessibleName(), name);
            }
        }
    }
    void storeLongTicket() {
        auto& data = demo_->program->data();
        ProductObject p;
        p.id = 9001;
        p.name = "Slow-roasted heritage pork belly with apple cider glaze and crackling";
        QVERIFY(data.store().putLocal(p).ok());
        TicketsObject t;
        t.ticketId = "KDS-LONG";
        t.shortId = "#K77";
        t.ticketStatus = "HOLD";
        t.ticketType = "ONLINE_TAKE_AWAY";
        t.customerName = "Wiremu-Alexander Fitzgerald-Montgomery";
        t.pagerNo = "12";
        t.co_ref_note = "Allergy: tree nuts. Please call the customer when the order is ready for pick-up.";
        t.createAt = demo_->clock.nowMs() - 65 * 60000;
        t.updateAt = demo_->clock.nowMs();
        QVERIFY(data.store().putLocal(t).ok());
        for (int i = 1; i <= 3; ++i) {
            OrderObject o;
            o.orderId = "KDS-LONG-" + std::to_string(i);
            o.ticketId = t.ticketId;
            o.productId = 9001;
            o.productCount = i;
            o.kitchenNote = i == 1 ? std::optional<std::string>("no salt, extra crackling on the side please") : std::nullopt;
            o.updateAt = t.updateAt;
            QVERIFY(data.store().putLocal(o).ok());
        }
    }

private Q_SLOTS:
    void init() {
        Config::setAppFlavor(Flavor::KDS);
        demo_ = std::make_unique<test::DemoProgram>();
        const QString failed = demo_->start(QStringLiteral("kds"), [](Pref& p) {
            p.set(key::TERMINAL_ID, "7");
            p.set(key::termoinal_name, "Kitchen Pass");
            p.set(key::DARK_THEME, true);
            p.set(key::LOCAL_SYNC, true);
            p.set(key::local_sync_endpoint, "ws://127.0.0.1:1");  // nothing listens: the dot stays red
        });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        demo_->global->getTheme();
        storeLongTicket();
    }
    void cleanup() {
        demo_.reset();
        Config::setAppFlavor(Flavor::VORN);
    }

    void theKitchenFlavourStartsOnTheHomeScreen() {
        QCOMPARE(HomeCheck::firstRoute(false), routes::kKds);
        ui::RootWindow w(*demo_->app);
        w.resize(800, 600);
        w.show();
        QVERIFY(openHome(w));
        // The first screen has no way back; the link is on but not connected, so its dot is red.
        QVERIFY(page<ui::KdsHomePage>(w)->linkDot()->isVisible());
        QVERIFY(!page<ui::KdsHomePage>(w)->linkDot()->connected());
    }

    void screensOnBothSizes() {
        ui::RootWindow w(*demo_->app);
        for (const QSize size : {QSize(1366, 768), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2-").arg(size.width()).arg(size.height());
            w.resize(size);
            w.show();
            ui::KdsHomePage* home = openHome(w);
            QVERIFY(home);
            QVERIFY(home->minimumSizeHint().width() <= 800);
            QCOMPARE(w.width(), size.width());
            const auto& running = home->state().list(KdsHomeState::Running);
            QVERIFY(std::any_of(running.begin(), running.end(), [](const KdsTicket& k) { return k.ticket.ticketId == "KDS-LONG"; }));
            QVERIFY(home->runningChoice()->text().startsWith(QStringLiteral("Running ( ")));
            shot(w, tag + "running");
            headerButtonsWhole(home);

            // An overdue card: the long ticket is 65 minutes old and shows its hours.
            ui::KdsTicketCard* aged = nullptr;
            for (auto* c : home->cards())
                if (c->model().ticketId == "KDS-LONG") aged = c;
            QVERIFY(aged);
            QVERIFY(aged->overdueShown());
            QVERIFY(aged->ageText().startsWith(QStringLiteral("01:05:")));
            shot(*aged, tag + "aged-card");

            // Complete the long ticket from its card; the Completed tab then shows it.
            auto* done = aged->findChild<QPushButton*>(QStringLiteral("kdsDone"));
            QVERIFY(done);
            QTest::mouseClick(done, Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return !home->state().list(KdsHomeState::Completed).empty(); }));
            QTest::mouseClick(home->completedChoice(), Qt::LeftButton);
            QCOMPARE(home->state().tab(), KdsHomeState::Completed);
            shot(w, tag + "completed");
            QTest::keyClick(home, Qt::Key_Backspace);
            QCOMPARE(home->state().tab(), KdsHomeState::Running);
            home->state().toggle(home->state().list(KdsHomeState::Completed).front().ticket);  // back to Running

            // The enlarged ticket over the home screen (keypad 5), then back with 5.
            QVERIFY(test::waitUntil([&] {
                for (const auto& k : home->state().list(KdsHomeState::Running))
                    if (k.ticket.ticketId == "KDS-LONG") return true;
                return false;
            }));
            while (home->state().selectedId() != std::optional<std::string>("KDS-LONG")) QTest::keyClick(home, Qt::Key_6);
            QTest::keyClick(home, Qt::Key_5, Qt::KeypadModifier);
            QVERIFY(test::waitUntil([&] { return page<ui::WholeItemPage>(w) != nullptr; }));
            auto* whole = page<ui::WholeItemPage>(w);
            QVERIFY(whole->card());
            QVERIFY(whole->card()->ageText().startsWith(QStringLiteral("01:05:")));
            QCOMPARE(whole->card()->width(), std::max(300, whole->width() / 2));
            shot(w, tag + "whole");
            QTest::keyClick(whole, Qt::Key_Return);
            QCOMPARE(whole->card()->model().button, std::string("Move To Pending"));
            QTest::keyClick(whole, Qt::Key_Return);
            QCOMPARE(whole->card()->model().button, std::string("Done"));
            QTest::keyClick(whole, Qt::Key_5);
            QVERIFY(test::waitUntil([&] { return page<ui::KdsHomePage>(w) == home; }));

            // The settings over the home screen.
            QTest::mouseClick(home->findChild<QPushButton*>(QStringLiteral("kdsSettings")), Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return page<ui::KdsSettingsPage>(w) != nullptr; }));
            shot(w, tag + "settings");
            demo_->app->nav.pop();
        }
    }

    // Key 5 goes back and forth between the home screen and the enlarged ticket without piling up pages,
    // and the expand button inside the view takes the view's place.
    void pagesStayBoundedOverManyExpands() {
        ui::RootWindow w(*demo_->app);
        w.resize(800, 600);
        w.show();
        QVERIFY(openHome(w));
        const int base = demo_->app->nav.depth();
        for (int i = 0; i < 20; ++i) {
            QWidget* top = w.currentPage();
            if (auto* home = qobject_cast<ui::KdsHomePage*>(top)) {
                QTest::keyClick(home, Qt::Key_6);
                QTest::keyClick(home, Qt::Key_5);
                QVERIFY(test::waitUntil([&] { return page<ui::WholeItemPage>(w) != nullptr; }));
            } else {
                QTest::keyClick(top, Qt::Key_5);
                QVERIFY(test::waitUntil([&] { return page<ui::KdsHomePage>(w) != nullptr; }));
            }
            QVERIFY(demo_->app->nav.depth() <= base);
        }
        // Keypad 5 puts the view over the home screen; its expand button replaces it; 5 returns.
        auto* home = page<ui::KdsHomePage>(w);
        QVERIFY(home);
        QTest::keyClick(home, Qt::Key_6);
        QTest::keyClick(home, Qt::Key_5, Qt::KeypadModifier);
        QVERIFY(test::waitUntil([&] { return page<ui::WholeItemPage>(w) != nullptr; }));
        QCOMPARE(demo_->app->nav.depth(), base + 1);
        for (int i = 0; i < 5; ++i) {
            test::spin(700);  // the view builds its card once more half a second after it opens
            auto* whole = page<ui::WholeItemPage>(w);
            QVERIFY(whole && whole->card());
            const int before = demo_->app->nav.currentId();
            QTest::mouseClick(whole->card()->findChild<QPushButton*>(QStringLiteral("kdsExpand")), Qt::LeftButton);
            QVERIFY(test::waitUntil([&] { return page<ui::WholeItemPage>(w) && demo_->app->nav.currentId() != before; }));
            QCOMPARE(demo_->app->nav.depth(), base + 1);
        }
        QTest::keyClick(w.currentPage(), Qt::Key_5);
        QVERIFY(test::waitUntil([&] { return page<ui::KdsHomePage>(w) == home; }));
        QCOMPARE(demo_->app->nav.depth(), base);
    }

    // The category chooser over the settings: its request carries the bearer token, the verification code
    // and the account; the code never reaches the log; OK stores the choice in order.
    void categoriesFromTheBackOffice() {
        QStringList logged;
        const int sink = Log::addSink([&logged](Log::Level, const QString& area, const QString& text) { logged << area + " " + text; });
        ui::RootWindow w(*demo_->app);
        w.resize(800, 600);
        w.show();
        demo_->app->nav.replaceAll(routes::kKdsSettings);
        QVERIFY(test::waitUntil([&] { return page<ui::KdsSettingsPage>(w) != nullptr; }));
        auto* settings = page<ui::KdsSettingsPage>(w);
        pref().set(key::kds_category_code, "5749");
        QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("selectCategory")), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return settings->chooser() != nullptr; }));
        const auto asked = demo_->sim->requestsTo(QStringLiteral("/api/kds/category"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].header("Authorization"), QByteArray("Bearer demo-token"));
        QCOMPARE(asked[0].query.queryItemValue(QStringLiteral("verification_code")), QStringLiteral("5749"));
        QCOMPARE(asked[0].query.queryItemValue(QStringLiteral("kiosk_owner")), QStringLiteral("42"));
        auto boxes = settings->chooser()->findChildren<QCheckBox*>();
        QVERIFY(boxes.size() >= 2);
        shot(w, QStringLiteral("800x600-categories"));
        boxes[1]->click();
        boxes[0]->click();
        QTest::mouseClick(settings->chooser()->findChild<QPushButton*>(QStringLiteral("categoriesOk")), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return settings->chooser() == nullptr; }));
        const QString saved = QString::fromStdString(pref().get(key::exclusion_categories));
        QVERIFY2(saved.startsWith(QStringLiteral("0,")) && saved.count(QLatin1Char(',')) == 2, qPrintable(saved));

        // A wrong code: no chooser, nothing stored, and the waiting sign stays until tapped away.
        pref().set(key::kds_category_code, "1111");
        QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("selectCategory")), Qt::LeftButton);
        QVERIFY(test::waitUntil([&] { return demo_->sim->requestsTo(QStringLiteral("/api/kds/category")).size() == 2; }));
        test::spin(300);
        QVERIFY(settings->chooser() == nullptr);
        QVERIFY(settings->waiting()->isVisible());
        QCOMPARE(QString::fromStdString(pref().get(key::exclusion_categories)), saved);
        Log::removeSink(sink);
        for (const QString& line : logged) {
            QVERIFY2(!line.contains(QStringLiteral("5749")) && !line.contains(QStringLiteral("1111")), qPrintable(line));
        }
    }
};

QTEST_MAIN(KdsPagesTest)
#include "KdsPagesTest.moc"
